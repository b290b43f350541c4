/*
 * Shapes collect on a transparent pending layer; ink(), shade() and flat() stamp it onto the
 * picture and clear it, so the order of those calls is the stacking order. shade() recolours the
 * layer and hands over to ink(), which adds the rim and hands over to flat(). What is still
 * pending does not show in image().
 */
#include "Canvas.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>

namespace assetgen {

namespace {

QImage blank(int w, int h) {
    QImage img(w, h, QImage::Format_ARGB32);
    // A new QImage holds uninitialised pixels, and alpha 0 is how ink() and shade() tell empty
    // from drawn.
    img.fill(Qt::transparent);
    return img;
}

// Pixel art wants hard edges: no anti-aliasing, no pen unless asked for.
struct Painter : QPainter {
    explicit Painter(QImage& img) : QPainter(&img) { setRenderHint(QPainter::Antialiasing, false); }
};

}  // namespace

Canvas::Canvas(int width, int height) : picture_(blank(width, height)), layer_(blank(width, height)) {}

void Canvas::ellipse(double cx, double cy, double rx, double ry, QRgb c) {
    Painter p(layer_);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(c));
    p.drawEllipse(QPointF(cx, cy), rx, ry);
}

void Canvas::rect(int x, int y, int w, int h, QRgb c) {
    Painter p(layer_);
    p.fillRect(x, y, w, h, QColor(c));
}

void Canvas::roundRect(int x, int y, int w, int h, double radius, QRgb c) {
    Painter p(layer_);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(c));
    p.drawRoundedRect(QRectF(x, y, w, h), radius, radius);
}

void Canvas::polygon(std::initializer_list<QPointF> points, QRgb c) {
    Painter p(layer_);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(c));
    p.drawPolygon(QPolygonF(QList<QPointF>(points)));
}

void Canvas::line(double x1, double y1, double x2, double y2, double width, QRgb c) {
    Painter p(layer_);
    QPen pen{QColor(c)};
    pen.setWidthF(width);
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    p.drawLine(QPointF(x1, y1), QPointF(x2, y2));
}

void Canvas::dot(int x, int y, QRgb c) {
    if (layer_.rect().contains(x, y)) layer_.setPixel(x, y, c);
}

void Canvas::ink(QRgb outline) {
    const int w = layer_.width(), h = layer_.height();
    // The rim goes into a copy, so fresh rim pixels do not count as solid and spread. Only the
    // four direct neighbours matter: a lone dot at (5, 5) rims (4, 5), (6, 5), (5, 4) and (5, 6),
    // not the corners.
    QImage ringed = layer_;
    auto solid = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < w && y < h && qAlpha(layer_.pixel(x, y)) != 0;
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (!solid(x, y) && (solid(x - 1, y) || solid(x + 1, y) || solid(x, y - 1) || solid(x, y + 1)))
                ringed.setPixel(x, y, outline);
    layer_ = ringed;
    flat();
}

QRgb lit(QRgb c) {
    auto up = [](int v, int warm) { return std::min(255, v + (255 - v) * 30 / 100 + warm); };
    return qRgb(up(qRed(c), 10), up(qGreen(c), 4), up(qBlue(c), -6));
}

QRgb shadowed(QRgb c) {
    // Grey (100, 100, 100) gives (62, 66, 74); the lower clamp is for red, where 0 would give -4.
    auto down = [](int v, int cool) { return std::clamp(v * 66 / 100 + cool, 0, 255); };
    return qRgb(down(qRed(c), -4), down(qGreen(c), 0), down(qBlue(c), 8));
}

void Canvas::shade(QRgb outline) {
    const int w = layer_.width(), h = layer_.height();
    auto solid = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < w && y < h && qAlpha(layer_.pixel(x, y)) != 0;
    };
    // How far the shape runs on from a pixel in one direction, up to a cap:
    // thin parts get one shade per side, big ones a lit and a shadowed rim.
    auto reach = [&](int x, int y, int dx, int dy) {
        int k = 1;
        while (k < 8 && solid(x + k * dx, y + k * dy)) ++k;
        return k;
    };
    QImage shaded = layer_;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (!solid(x, y)) continue;
            const double towardsLight = reach(x, y, -1, 0) + reach(x, y, 0, -1) + reach(x, y, -1, -1);
            const double towardsShadow = reach(x, y, 1, 0) + reach(x, y, 0, 1) + reach(x, y, 1, 1);
            // Each sum lies between 3 and 24, so the divisor is never 0. Midway along the top edge
            // of a big shape it is 8 + 1 + 1 = 10 against 24, so t is 0.29 and the pixel is lit;
            // one row down, 12 against 24 gives 0.33 and the colour stays.
            const double t = towardsLight / (towardsLight + towardsShadow);
            const QRgb c = layer_.pixel(x, y);
            if (t < 0.3) shaded.setPixel(x, y, lit(c));
            else if (t > 0.7) shaded.setPixel(x, y, shadowed(c));
        }
    layer_ = shaded;
    ink(outline);
}

void Canvas::flat() {
    {
        QPainter p(&picture_);
        p.drawImage(0, 0, layer_);
    }
    layer_.fill(Qt::transparent);
}

void Canvas::mirrorLayer() {
    const int w = layer_.width();
    // Empty pixels are copied too, so the right half is replaced outright. With width 35, column 0
    // goes to 34 and 16 to 18, while the middle column 17 stays.
    for (int y = 0; y < layer_.height(); ++y)
        for (int x = 0; x < w / 2; ++x) layer_.setPixel(w - 1 - x, y, layer_.pixel(x, y));
}

void Canvas::mirrorLeftToRight() {
    // Pending shapes are laid down first so that they are mirrored too; their shading flips with
    // them.
    flat();
    const int w = picture_.width();
    for (int y = 0; y < picture_.height(); ++y)
        for (int x = 0; x < w / 2; ++x) picture_.setPixel(w - 1 - x, y, picture_.pixel(x, y));
}

void Canvas::mirrorTopToBottom() {
    flat();
    const int h = picture_.height();
    for (int y = 0; y < h / 2; ++y)
        for (int x = 0; x < picture_.width(); ++x) picture_.setPixel(x, h - 1 - y, picture_.pixel(x, y));
}

}  // namespace assetgen
