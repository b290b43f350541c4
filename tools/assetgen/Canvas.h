#pragma once
// A small pixel-art canvas. Shapes go onto a pending layer without anti-aliasing;
// ink() then lays that layer over the picture with a one-pixel dark rim, so each
// body part gets its own outline where it overlaps the part beneath.
#include <QImage>
#include <QPointF>
#include <QRgb>
#include <initializer_list>

namespace assetgen {

constexpr QRgb rgb(int r, int g, int b) { return qRgb(r, g, b); }

// The lit and the shadowed shade of a colour: light turns warmer, shadow cooler,
// the way pixel artists shift hues instead of only darkening.
QRgb lit(QRgb c);
QRgb shadowed(QRgb c);

class Canvas {
public:
    Canvas(int width, int height);

    void ellipse(double cx, double cy, double rx, double ry, QRgb c);
    void rect(int x, int y, int w, int h, QRgb c);
    void roundRect(int x, int y, int w, int h, double radius, QRgb c);
    void polygon(std::initializer_list<QPointF> points, QRgb c);
    void line(double x1, double y1, double x2, double y2, double width, QRgb c);
    void dot(int x, int y, QRgb c);

    // Lays the pending layer over the picture, ringed with the outline colour.
    void ink(QRgb outline);
    // As ink(), but each colour of the layer first turns into three shades:
    // lit towards the top-left of its shape, in shadow towards the bottom-right.
    void shade(QRgb outline);
    // Lays the pending layer over the picture as it is: markings, eyes, shine.
    void flat();

    // Mirrors the pending layer's left half onto its right half, so a detail
    // drawn once appears on both sides without disturbing the shading beneath.
    void mirrorLayer();
    // Copies the left half onto the right, mirrored; cars are symmetric.
    void mirrorLeftToRight();
    // Copies the top half onto the bottom, mirrored; animals seen from above are.
    void mirrorTopToBottom();

    const QImage& image() const { return picture_; }

private:
    QImage picture_;
    QImage layer_;
};

}  // namespace assetgen
