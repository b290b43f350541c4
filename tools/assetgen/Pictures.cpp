// The window icon and the title picture, built from the same sprites the road shows.
#include "Assets.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>

namespace assetgen {

namespace {

const QColor kRoad(128, 128, 128);
const QColor kVerge(76, 148, 60);
const QColor kVergeDark(58, 120, 46);
const QColor kMarking(244, 244, 236);

QImage sprite(const std::vector<Sprite>& all, std::string_view name) {
    for (const auto& s : all)
        if (s.file.find(name) != std::string::npos) return s.image;
    return {};
}

// Pixel art stays crisp: whole-number scales and quarter turns only.
void stamp(QPainter& p, const QImage& img, int x, int y, int quarterTurns, int scale) {
    QImage turned = img.transformed(QTransform().rotate(90.0 * quarterTurns));
    turned = turned.scaled(turned.size() * scale, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    p.drawImage(x, y, turned);
}

}  // namespace

QImage windowIcon() {
    QImage icon(64, 64, QImage::Format_ARGB32);
    icon.fill(Qt::transparent);
    QPainter p(&icon);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(30, 30, 34), 2));
    p.setBrush(kRoad);
    p.drawRoundedRect(QRectF(1, 1, 62, 62), 10, 10);
    p.setPen(Qt::NoPen);
    p.setBrush(kMarking);
    for (int y = 4; y < 60; y += 16) {
        p.drawRect(QRectF(6, y, 3, 9));
        p.drawRect(QRectF(55, y, 3, 9));
    }
    // The car shrunk smoothly: at 64 pixels detail matters less than shape.
    const QImage car = sampleCars().front().picture.image.scaled(35, 56, Qt::IgnoreAspectRatio,
                                                                  Qt::SmoothTransformation);
    p.drawImage((64 - car.width()) / 2, (64 - car.height()) / 2, car);
    return icon;
}

std::vector<std::pair<int, QImage>> hicolorIcons() { return {{64, windowIcon()}}; }

QImage titlePicture() {
    constexpr int kW = 397, kH = 214, kRoadTop = 100, kRoadBottom = 204;
    QImage title(kW, kH, QImage::Format_ARGB32);
    title.fill(kVerge);
    QPainter p(&title);

    // Grass tufts, placed by a fixed rule rather than chance.
    p.setPen(kVergeDark);
    for (int i = 0; i < 140; ++i) {
        const int x = (i * 89) % kW, y = (i * 53) % kRoadTop;
        p.drawLine(x, y, x + 2, y - 3);
    }
    p.fillRect(0, kRoadTop, kW, kRoadBottom - kRoadTop, kRoad);
    p.fillRect(0, kRoadTop, kW, 3, kMarking);
    p.fillRect(0, kRoadBottom - 3, kW, 3, kMarking);
    for (int x = 6; x < kW; x += 40) p.fillRect(x, (kRoadTop + kRoadBottom) / 2 - 1, 22, 3, kMarking);

    // Skid marks snaking up to the car.
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(48, 48, 50, 200), 4, Qt::SolidLine, Qt::RoundCap));
    for (int offset : {0, 30}) {
        QPainterPath skid;
        skid.moveTo(0, 176 + offset / 3);
        skid.cubicTo(50, 190, 90, 120 + offset, 150, 140 + offset * 0.6);
        p.drawPath(skid);
    }
    p.setRenderHint(QPainter::Antialiasing, false);

    const auto sprites = roadSprites();
    const QImage car = sampleCars()[1].picture.image;
    stamp(p, car, 150, 127, 1, 1);  // nose to the right
    stamp(p, sprite(sprites, "rabbit.gif"), 262, 150, 1, 1);
    stamp(p, sprite(sprites, "rabblood.gif"), 60, 160, 0, 1);
    stamp(p, sprite(sprites, "doe.gif"), 316, 104, 0, 1);
    stamp(p, sprite(sprites, "squirrel.gif"), 10, 70, 0, 1);
    for (int x : {318, 344, 370}) stamp(p, sprite(sprites, "cone.gif"), x, 168, 0, 1);

    // The name, big and slanted as if it were going too fast.
    p.setRenderHint(QPainter::Antialiasing);
    QFont font("DejaVu Sans", 10, QFont::Black);
    font.setPixelSize(62);
    font.setItalic(true);
    QPainterPath text;
    text.addText(0, 0, font, "Skidpelt");
    const QRectF box = text.boundingRect();
    text.translate((kW - box.width()) / 2 - box.left(), 78);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(20, 30, 20, 150));
    p.drawPath(text.translated(4, 4));
    QLinearGradient fill(0, 20, 0, 80);
    fill.setColorAt(0, QColor(255, 236, 96));
    fill.setColorAt(1, QColor(240, 130, 20));
    p.setPen(QPen(QColor(40, 20, 10), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(fill);
    p.drawPath(text);
    return title;
}

}  // namespace assetgen
