// The window icon and the title picture, built from the same sprites the road shows.
#include "Assets.h"
#include "Canvas.h"

#include <QPainter>
#include <QPainterPath>
#include <QTransform>

#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace assetgen {

namespace {

const QColor kRoad(128, 128, 128);
const QColor kVerge(76, 148, 60);
const QColor kVergeDark(58, 120, 46);
const QColor kMarking(244, 244, 236);

// The first sprite whose file name contains name wins. Without a match the image is null, and
// drawing it leaves the picture unchanged.
QImage sprite(const std::vector<Sprite>& all, std::string_view name) {
    for (const auto& s : all)
        if (s.file.find(name) != std::string::npos) return s.image;
    return {};
}

// Pixel art stays crisp: whole-number scales and quarter turns only.
void stamp(QPainter& p, const QImage& img, int x, int y, int quarterTurns, int scale) {
    // x and y place the top left corner of the image after turning: a quarter turn makes the 50 by
    // 80 car 80 by 50. Fast transformation copies pixels without blending, so no new colours
    // appear.
    QImage turned = img.transformed(QTransform().rotate(90.0 * quarterTurns));
    turned = turned.scaled(turned.size() * scale, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    p.drawImage(x, y, turned);
}

}  // namespace


namespace {

// The smallest icon, placed pixel by pixel: at 16 pixels every one counts. The
// car says it is a car by its tyres, its lamps and its windows, and the splat
// it has just made lies ahead of it, drops flung round it, on a road with its
// lane marks.
QImage icon16() {
    static const char* const rows[] = {
        ".oooooooooooooo.",
        "oggKKKKKggbgggbo",
        "ogKYWWWYKbdbgggo",
        "oKKWWRWWKKbbhbgo",
        "oKKLWRWrKKbbbdbo",
        "oKKBBBBBKKdbbbgo",
        "ogKBBBBBKggbdggo",
        "ogKLRWRrKgbgggbo",
        "ogKLRWRrKggggggo",
        "ogKBBBBBKgggmggo",
        "oKKLRWRrKKggmggo",
        "oKKLRWRrKKgggggo",
        "oKKrRWRrKKgggggo",
        "ogKTKKKTKgggmggo",
        "oggKKKKKggggmggo",
        ".oooooooooooooo.",
    };
    const std::map<char, QRgb> colours = {
        {'.', 0u},
        {'o', qRgb(34, 34, 38)},    {'g', qRgb(118, 118, 122)}, {'K', qRgb(18, 18, 22)},
        {'R', qRgb(214, 28, 34)},   {'r', qRgb(160, 16, 26)},   {'L', qRgb(240, 92, 84)},
        {'B', qRgb(52, 76, 108)},   {'Y', qRgb(252, 248, 200)}, {'W', qRgb(244, 240, 232)},
        {'T', qRgb(255, 64, 48)},   {'b', qRgb(176, 10, 20)},   {'d', qRgb(96, 0, 8)},
        {'h', qRgb(250, 130, 126)}, {'m', qRgb(236, 236, 228)},
    };
    QImage icon(16, 16, QImage::Format_ARGB32);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) icon.setPixel(x, y, colours.at(rows[y][x]));
    return icon;
}

constexpr QRgb kIconRim = rgb(34, 34, 38), kIconRoad = rgb(118, 118, 122), kIconRed = rgb(214, 28, 34),
               kIconBlood = rgb(150, 4, 14), kIconBloodRim = rgb(84, 0, 6);

// 24 to 64 pixels: the same car and splat drawn for the size, not shrunk, with
// a one-pixel rim at every size.
QImage smallIcon(int n) {
    // Positions are laid out for 24 pixels and multiplied by u. The casts put edges on whole
    // pixels: at 32, the windows' left edge, 5 * u = 6.67, becomes 6.
    const double u = n / 24.0;
    Canvas c(n, n);
    c.roundRect(1, 1, n - 2, n - 2, 3 * u, kIconRoad);
    c.ink(kIconRim);
    // The car's axis is x = 9, left of the icon's middle to leave room for the splat, so the right
    // wheels are placed explicitly: 1.5 to 4.5 mirrors to 13.5 to 16.5. The body, drawn later,
    // covers their inner halves.
    for (double y : {3.0, 17.0}) {
        c.roundRect(static_cast<int>(1.5 * u), static_cast<int>(y * u), static_cast<int>(3 * u), static_cast<int>(5 * u), 1, rgb(40, 40, 44));
        c.roundRect(static_cast<int>(13.5 * u), static_cast<int>(y * u), static_cast<int>(3 * u), static_cast<int>(5 * u), 1, rgb(40, 40, 44));
    }
    c.ink(rgb(18, 18, 22));
    c.roundRect(static_cast<int>(3 * u), static_cast<int>(1.5 * u), static_cast<int>(12 * u), static_cast<int>(21 * u), 3 * u, kIconRed);
    c.shade(rgb(18, 18, 22));
    c.rect(static_cast<int>(5 * u), static_cast<int>(7 * u), static_cast<int>(8 * u), static_cast<int>(3 * u), rgb(52, 76, 108));
    c.rect(static_cast<int>(5 * u), static_cast<int>(16 * u), static_cast<int>(8 * u), static_cast<int>(2 * u), rgb(52, 76, 108));
    c.ink(rgb(18, 18, 22));
    c.dot(static_cast<int>(5 * u), static_cast<int>(3 * u), rgb(252, 248, 200));
    c.dot(static_cast<int>(12 * u), static_cast<int>(3 * u), rgb(252, 248, 200));
    c.flat();
    // The splat, with drops flung ahead.
    c.ellipse(19.5 * u, 6 * u, 3 * u, 2.6 * u, kIconBlood);
    c.ellipse(18 * u, 4.5 * u, 1.6 * u, 1.6 * u, kIconBlood);
    c.ellipse(21 * u, 1.8 * u, 0.9 * u, 0.9 * u, kIconBlood);
    c.ellipse(22.2 * u, 9.8 * u, 0.9 * u, 0.9 * u, kIconBlood);
    c.ellipse(17.5 * u, 11 * u, 0.8 * u, 0.8 * u, kIconBlood);
    c.ink(kIconBloodRim);
    c.dot(static_cast<int>(18.5 * u), static_cast<int>(5 * u), rgb(250, 130, 126));
    c.flat();
    return c.image();
}

// From 128 pixels on there is room for the game's own pictures.
QImage largeIcon(int n) {
    QImage icon(n, n, QImage::Format_ARGB32);
    icon.fill(Qt::transparent);
    QPainter p(&icon);
    p.setRenderHint(QPainter::Antialiasing);
    const double u = n / 64.0;
    p.setPen(QPen(QColor(30, 30, 34), 2 * u));
    p.setBrush(kRoad);
    p.drawRoundedRect(QRectF(u, u, n - 2 * u, n - 2 * u), 10 * u, 10 * u);
    p.setPen(Qt::NoPen);
    p.setBrush(kMarking);
    for (int y = 4; y < 60; y += 16) {
        p.drawRect(QRectF(6 * u, y * u, 3 * u, 9 * u));
        p.drawRect(QRectF(55 * u, y * u, 3 * u, 9 * u));
    }
    const auto sprites = roadSprites();
    QImage car = sampleCars()[1].picture.image, blood = sprite(sprites, "rabblood.gif");
    // Whole-number enlargements stay crisp.
    const int scale = n / 128;
    const auto fit = [&](const QImage& img) { return img.scaled(img.size() * scale, Qt::IgnoreAspectRatio, Qt::FastTransformation); };
    car = fit(car);
    blood = fit(blood);
    p.drawImage(QPointF(n * 0.93 - blood.width(), n * 0.06), blood);
    p.drawImage(QPointF(std::round(n * 0.40 - car.width() / 2.0), std::round((n - car.height()) / 2.0)), car);
    return icon;
}

// The name lettered in chunky pixels of its own: eleven rows a letter, the
// lowest two for the tail of the p.
const std::map<char, std::vector<const char*>> kLetters = {
    {'S', {".####.", "##..##", "##....", "##....", ".####.", "....##", "....##", "##..##", ".####.", "......", "......"}},
    {'k', {"##....", "##....", "##....", "##..##", "##.##.", "####..", "####..", "##.##.", "##..##", "......", "......"}},
    {'i', {"..", "##", "..", "##", "##", "##", "##", "##", "##", "..", ".."}},
    {'d', {"....##", "....##", "....##", ".#####", "##..##", "##..##", "##..##", "##..##", ".#####", "......", "......"}},
    {'p', {"......", "......", "......", "#####.", "##..##", "##..##", "##..##", "##..##", "#####.", "##....", "##...."}},
    {'e', {"......", "......", "......", ".####.", "##..##", "######", "##....", "##..##", ".####.", "......", "......"}},
    {'l', {"##", "##", "##", "##", "##", "##", "##", "##", "##", "..", ".."}},
    {'t', {"....", ".##.", ".##.", "####", ".##.", ".##.", ".##.", ".##.", "..##", "....", "...."}},
};

// Letters the art's way: each letter pixel a block, slanted one pixel in
// four as if going too fast, banded from yellow to orange, ringed dark and
// casting a shadow on the verge. `baseline` is where the letters stand.
void wordmark(QImage& title, int baseline) {
    constexpr int kScale = 5, kRows = 11, kBase = 9, kRing = 3;
    const std::string name = "Skidpelt";
    int units = -1;
    for (char ch : name) units += int(std::string(kLetters.at(ch)[0]).size()) + 1;
    const int slant = kRows * kScale / 4;
    const int w = units * kScale + slant + 2 * kRing, h = kRows * kScale + 2 * kRing;
    // Which pixels are letter, and which unit row each came from.
    std::vector<int> row(std::size_t(w * h), -1);
    int left = kRing;
    for (char ch : name) {
        const auto& glyph = kLetters.at(ch);
        const int gw = int(std::string(glyph[0]).size());
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < gw; ++c) {
                if (glyph[std::size_t(r)][c] != '#') continue;
                for (int y = r * kScale; y < (r + 1) * kScale; ++y)
                    for (int x = c * kScale; x < (c + 1) * kScale; ++x) {
                        const int px = left + x + (kRows * kScale - y) / 4, py = kRing + y;
                        row[std::size_t(py * w + px)] = r;
                    }
            }
        left += (gw + 1) * kScale;
    }
    auto letter = [&](int x, int y) { return x >= 0 && y >= 0 && x < w && y < h && row[std::size_t(y * w + x)] >= 0; };
    const QRgb bands[] = {rgb(255, 240, 120), rgb(255, 224, 80), rgb(255, 224, 80), rgb(252, 190, 52),
                          rgb(252, 190, 52),  rgb(246, 158, 34), rgb(246, 158, 34), rgb(236, 124, 20),
                          rgb(214, 96, 14),   rgb(214, 96, 14),  rgb(190, 78, 10)};
    constexpr QRgb kRingColour = rgb(40, 20, 10), kShadow = rgb(30, 60, 26);
    const int ox = (title.width() - w) / 2, oy = baseline - kRing - kBase * kScale;
    auto ringed = [&](int x, int y) {
        for (int dy = -kRing; dy <= kRing; ++dy)
            for (int dx = -kRing; dx <= kRing; ++dx)
                if (std::abs(dx) + std::abs(dy) <= kRing + 1 && letter(x + dx, y + dy)) return true;
        return false;
    };
    // The shadow first, then the ring, then the letters on top.
    for (int pass = 0; pass < 3; ++pass)
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const int tx = ox + x + (pass == 0 ? 4 : 0), ty = oy + y + (pass == 0 ? 4 : 0);
                if (!title.rect().contains(tx, ty)) continue;
                if (pass < 2 && ringed(x, y)) title.setPixel(tx, ty, pass == 0 ? kShadow : kRingColour);
                if (pass == 2 && letter(x, y)) {
                    // A one-pixel glint along each letter's top edge.
                    const bool top = !letter(x, y - 1);
                    title.setPixel(tx, ty, top ? rgb(255, 252, 220) : bands[row[std::size_t(y * w + x)]]);
                }
            }
}

}  // namespace

std::vector<std::pair<int, QImage>> hicolorIcons() {
    std::vector<std::pair<int, QImage>> icons{{16, icon16()}};
    for (int n : {24, 32, 48, 64}) icons.emplace_back(n, smallIcon(n));
    for (int n : {128, 256}) icons.emplace_back(n, largeIcon(n));
    return icons;
}

QImage windowIcon() { return smallIcon(64); }

std::vector<Sprite> webAppIcons() {
    // For a mask of any shape the drawing stays inside the circle every mask
    // keeps (four fifths of the width), on the road's grey out to the edges.
    QImage maskable(512, 512, QImage::Format_ARGB32);
    maskable.fill(kRoad);
    QPainter p(&maskable);
    p.drawImage(128, 128, largeIcon(256));
    p.end();
    return {{"icons/web/skidpelt-192.png", largeIcon(192)},
            {"icons/web/skidpelt-512.png", largeIcon(512)},
            {"icons/web/skidpelt-maskable-512.png", maskable}};
}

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

    const auto sprites = roadSprites();
    const QImage car = sampleCars()[1].picture.image;
    constexpr int kCarX = 150, kCarY = 127;
    // Turned nose right, the rear tyres sit 10 to 24 pixels in from the car's
    // left and 2 to 10 and 40 to 48 down; the skids end under them.
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(44, 44, 46, 210), 7, Qt::SolidLine, Qt::FlatCap));
    for (const double tyre : {kCarY + 6.0, kCarY + 44.0}) {
        QPainterPath skid;
        skid.moveTo(0, tyre + 30);
        skid.cubicTo(50, tyre + 34, 90, tyre - 14, kCarX + 16, tyre);
        p.drawPath(skid);
    }
    p.setRenderHint(QPainter::Antialiasing, false);

    stamp(p, car, kCarX, kCarY, 1, 1);  // nose to the right
    stamp(p, sprite(sprites, "rabblood.gif"), 60, 160, 0, 1);
    stamp(p, sprite(sprites, "rabbit.gif"), 258, 160, 0, 1);  // dashing across the road
    stamp(p, sprite(sprites, "doe.gif"), 300, 108, 0, 1);    // on the road, clear of the verge
    stamp(p, sprite(sprites, "squirrel.gif"), 10, 70, 0, 1);
    for (int x : {318, 344, 370}) stamp(p, sprite(sprites, "cone.gif"), x, 172, 0, 1);

    p.end();
    wordmark(title, 78);
    return title;
}

}  // namespace assetgen
