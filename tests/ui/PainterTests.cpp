#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include "game/Screen.h"
#include "ui/PlayfieldPainter.h"

namespace skidpelt::ui {
namespace {

constexpr int kW = 657, kH = 540;

PictureRef block(int w, int h, std::uint32_t argb, bool clearLeftColumn = false) {
    auto p = std::make_shared<Picture>();
    p->width = w;
    p->height = h;
    p->argb.assign(static_cast<std::size_t>(w * h), argb);
    if (clearLeftColumn)
        for (int y = 0; y < h; ++y) p->argb[static_cast<std::size_t>(y * w)] = 0;
    return p;
}

QImage render(PlayfieldPainter& painter, const Screen& s, qreal dpr = 1.0) {
    QImage img(static_cast<int>(kW * dpr), static_cast<int>(kH * dpr), QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(dpr);
    img.fill(Qt::black);
    QPainter p(&img);
    painter.paint(p, s);
    return img;
}

// Two 10x10 sprites on the same spot of the road at (200, 200) pixels, the car parked far away.
struct Overlap {
    Overlap() {
        s.car.left = 600 * 15;
        s.car.top = 400 * 15;
        s.picAnimals.create(1);
        s.picObs.create(1);
        animal = s.picAnimals.get(1);
        cone = s.picObs.get(1);
        for (Sprite* sp : {animal, cone}) {
            sp->left = 3000;
            sp->top = 3000;
            sp->visible = true;
        }
        animal->picture = block(10, 10, 0xFF0000FF, true);  // blue, its left column see-through
        cone->picture = block(10, 10, 0xFFFFFF00);          // yellow
    }
    Screen s;
    Sprite* animal;
    Sprite* cone;
};

TEST(PlayfieldPainter, SpritesAndBannerAreDrawnInTheirOrder) {
    Overlap o;
    PlayfieldPainter painter;

    o.cone->z = 1;
    o.animal->z = 2;
    QImage img = render(painter, o.s);
    EXPECT_EQ(img.pixel(205, 205), 0xFF0000FFu) << "the later sprite lies on top";
    EXPECT_EQ(img.pixel(200, 205), 0xFFFFFF00u) << "through its clear pixels the one beneath shows";
    EXPECT_EQ(img.pixel(212, 205), 0xFF808080u) << "a picture keeps its own size";

    o.animal->z = 1;
    o.cone->z = 2;
    img = render(painter, o.s);
    EXPECT_EQ(img.pixel(205, 205), 0xFFFFFF00u);

    // A banner brought to front covers both; a sprite brought after it covers the banner.
    o.s.banner = {"XXXXXXXX", true, 2950, 2950, 2000, 500, 3};
    img = render(painter, o.s);
    bool bannerOnTop = false;
    for (int y = 197; y < 210; ++y)
        for (int x = 197; x < 210; ++x) bannerOnTop |= img.pixel(x, y) == 0xFFFF0000u;
    EXPECT_TRUE(bannerOnTop);
    o.cone->z = 4;
    img = render(painter, o.s);
    for (int y = 200; y < 210; ++y)
        for (int x = 200; x < 210; ++x) ASSERT_EQ(img.pixel(x, y), 0xFFFFFF00u) << x << "," << y;
}

TEST(PlayfieldPainter, HiddenOrPicturelessSpritesAreNotDrawn) {
    Overlap o;
    PlayfieldPainter painter;
    o.animal->visible = false;
    o.cone->picture.reset();
    const QImage img = render(painter, o.s);
    EXPECT_EQ(img.pixel(205, 205), 0xFF808080u);
}

TEST(PlayfieldPainter, CarCoversTheSpritesAndShowsEveryChangeToItsSurface) {
    Overlap o;
    o.s.car.left = 3000;
    o.s.car.top = 3000;
    o.cone->z = 1;
    o.animal->z = 2;
    PlayfieldPainter painter;
    QImage img = render(painter, o.s);
    EXPECT_EQ(img.pixel(205, 205), 0xFF808080u) << "the car's grey box";

    o.s.car.setPixel(5, 5, 0x00FF00);
    img = render(painter, o.s);
    EXPECT_EQ(img.pixel(205, 205), 0xFF00FF00u);
    o.s.car.setPixel(5, 5, 0xFF00FF);
    img = render(painter, o.s);
    EXPECT_EQ(img.pixel(205, 205), 0xFFFF00FFu) << "a second change to the same pixel is shown too";

    o.s.car.visible = false;
    img = render(painter, o.s);
    EXPECT_EQ(img.pixel(205, 205), 0xFF0000FFu);
}

TEST(PlayfieldPainter, PicturesStayCrispAtDoubleDensity) {
    Overlap o;
    o.animal->visible = false;
    // Left half black, right half white: any smoothing would leave greys at the seam.
    auto pic = std::make_shared<Picture>();
    pic->width = 4;
    pic->height = 2;
    pic->argb = {0xFF000000, 0xFF000000, 0xFFFFFFFF, 0xFFFFFFFF, 0xFF000000, 0xFF000000, 0xFFFFFFFF, 0xFFFFFFFF};
    o.cone->picture = pic;
    o.cone->z = 1;
    PlayfieldPainter painter;
    const QImage img = render(painter, o.s, 2.0);
    for (int y = 400; y < 404; ++y)
        for (int x = 400; x < 408; ++x)
            EXPECT_EQ(img.pixel(x, y), x < 404 ? 0xFF000000u : 0xFFFFFFFFu) << x << "," << y;
    EXPECT_EQ(img.pixel(200 * 2 + 20, 200 * 2), 0xFF808080u) << "the road scales with the rest";
}

}  // namespace
}  // namespace skidpelt::ui
