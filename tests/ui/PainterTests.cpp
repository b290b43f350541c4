/*
 * Checks the playfield painter by drawing a hand-built Screen into an image and reading single
 * pixels back, with no window involved. The first tests draw whole fields and look at stacking,
 * hidden sprites, the car's surface and double density. The later ones ask the painter which
 * region changed since it was last asked, then paint just that region over the previous picture
 * and compare it with a full paint by a new painter. Model positions are in units of 15 to a
 * pixel, while image and region coordinates are in pixels.
 */
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "game/Screen.h"
#include "ui/PlayfieldPainter.h"

namespace skidpelt::ui {
namespace {

constexpr int kW = 657, kH = 540;

// With clearLeftColumn, the first pixel of every row becomes 0, which is fully transparent, so
// whatever lies beneath must show there.
PictureRef block(int w, int h, std::uint32_t argb, bool clearLeftColumn = false) {
    auto p = std::make_shared<Picture>();
    p->width = w;
    p->height = h;
    p->argb.assign(static_cast<std::size_t>(w * h), argb);
    if (clearLeftColumn)
        for (int y = 0; y < h; ++y) p->argb[static_cast<std::size_t>(y * w)] = 0;
    return p;
}

// The image holds kW * dpr by kH * dpr device pixels, cut to whole numbers: 657 * 1.5 gives 985.
// Drawing stays in logical pixels, but pixel() on the result takes device pixels, so callers scale
// their coordinates by dpr.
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
    // 3000 / 15 puts both sprites at pixel 200, covering 200 to 209 each way. Neither gets a z
    // here, so a test that depends on their order must set it.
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
    // x 205 is inside both sprites, x 200 is the blue one's transparent column, and x 212 is past
    // the right edge of both, where only road may show.
    EXPECT_EQ(img.pixel(205, 205), 0xFF0000FFu) << "the later sprite lies on top";
    EXPECT_EQ(img.pixel(200, 205), 0xFFFFFF00u) << "through its clear pixels the one beneath shows";
    EXPECT_EQ(img.pixel(212, 205), 0xFF808080u) << "a picture keeps its own size";

    o.animal->z = 1;
    o.cone->z = 2;
    img = render(painter, o.s);
    EXPECT_EQ(img.pixel(205, 205), 0xFFFFFF00u);

    // A banner brought to front covers both; a sprite brought after it covers the banner.
    o.s.banner = {"XXXXXXXX", true, 2950, 2950, 2000, 500, 3};
    // The banner starts at 2950 / 15, just under pixel 197, so its text runs across the sprites.
    // Which pixels the letters hit depends on the font, so one pure red pixel in the area is
    // enough.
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
    // The cone stays visible here, so a null picture on a visible sprite must be skipped rather
    // than drawn.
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

    // The colour is given without alpha, yet the pixel must come out opaque. Setting the same
    // pixel again below catches a painter that keeps its first copy of the car's surface.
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
    // The 4x2 picture at logical (200, 200) fills device pixels 400 to 407 by 400 to 403 at double
    // density, so the black half ends at 404.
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

// A field in motion: sprites of several sizes that move, hide, change picture and
// order, dashes that scroll, a banner and a car that get new contents.
struct Motion {
    // Odd sprites get a transparent left column, so a repaint must also restore what shows through
    // them. Sizes run from 13x10 to 28x20.
    Motion() {
        for (int i = 1; i <= 6; ++i) {
            s.picAnimals.create(i);
            Sprite& sp = *s.picAnimals.get(i);
            sp.picture = block(10 + 3 * i, 8 + 2 * i, 0xFF000000u | (0x00203040u * static_cast<unsigned>(i)), i % 2);
            sp.left = 1500.0f + 900.0f * static_cast<float>(i);
            sp.top = 1500.0f + 500.0f * static_cast<float>(i);
            sp.visible = true;
            s.bringToFront(sp);
        }
        s.car.left = 4950;
        s.banner = {"Ready", true, 4000, 3500, 900, 435, s.nextZ++};
    }
    // Dashes move 255 / 15 = 17 pixels a step. Sprites move 70 / 15 pixels left, which is not a
    // whole number, so their edges fall between pixels and a changed box that is rounded too
    // tightly would leave trails.
    void step(int n) {
        for (float& top : s.dashTops) top = top > 7500 ? 0 : top + 255;
        for (int i = 1; i <= 6; ++i) {
            Sprite& sp = *s.picAnimals.get(i);
            sp.top += 45.0f * static_cast<float>(i);
            sp.left -= 70.0f;
            if ((n + i) % 5 == 0) sp.visible = !sp.visible;
            if ((n + i) % 7 == 0) s.bringToFront(sp);
        }
        // At step 3 the picture's size changes; at steps 6 and 9 a new Picture object arrives with
        // the same contents.
        if (n % 3 == 0) s.picAnimals.get(2)->picture = block(30, 12, 0xFFAA0000u);
        if (n == 4) s.banner.text = "Set";
        if (n == 6) s.banner.visible = false;
        s.car.setPixel(n, 3, 0x00FF00u);
        if (n == 5) s.car.left -= 300;
    }
    Screen s;
};

// The first pixel where two pictures differ, or an empty text.
std::string firstDifference(const QImage& a, const QImage& b) {
    if (a == b) return {};
    if (a.size() != b.size()) return "sizes differ";
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return QStringLiteral("(%1, %2): %3 instead of %4")
                    .arg(x).arg(y).arg(a.pixel(x, y), 8, 16).arg(b.pixel(x, y), 8, 16).toStdString();
    // Reached when the images compare unequal but every pixel reads the same, as with two
    // different formats.
    return {};
}

TEST(PlayfieldPainter, PaintingOnlyTheChangesGivesTheSamePictureAsPaintingAll) {
    // One painter through several densities; at a fractional one, the edges of a
    // repainted box fall inside device pixels.
    PlayfieldPainter partial;
    for (qreal dpr : {1.0, 2.0, 1.5}) {
        Motion m;
        QImage shown(static_cast<int>(kW * dpr), static_cast<int>(kH * dpr), QImage::Format_ARGB32_Premultiplied);
        shown.setDevicePixelRatio(dpr);
        shown.fill(Qt::black);
        for (int n = 0; n < 10; ++n) {
            QPainter p(&shown);
            if (n == 0) {
                // The result is dropped, but the call is needed: it makes this new field the state
                // that step 1 is compared with, in place of the last one from the previous
                // density.
                partial.takeChanges(m.s);
                partial.paint(p, m.s);  // the window's first paint covers it all
            } else {
                m.step(n);
                const QRegion changes = partial.takeChanges(m.s);
                int area = 0;
                // The rectangles of a QRegion don't overlap, so their areas add up to the exact
                // total. The limit is 657 * 540 / 10 = 35478 pixels.
                for (const QRect& r : changes) area += r.width() * r.height();
                EXPECT_LT(area, kW * kH / 10) << "step " << n << ": a few strips and boxes, not the field";
                partial.paint(p, m.s, changes);
            }
            // Painting must be finished before shown is read for the comparison.
            p.end();
            // A new painter has nothing remembered from earlier steps, so its full paint can serve
            // as the reference.
            PlayfieldPainter full;
            ASSERT_EQ(firstDifference(shown, render(full, m.s, dpr)), "") << "step " << n << " at " << dpr << "x";
        }
    }
}

TEST(PlayfieldPainter, ChangesNameTheOldAndTheNewPlace) {
    struct Case {
        const char* what;
        void (*change)(Overlap&);
        std::vector<QPoint> inside, outside;
    };
    // The animal is 10x10 at (200, 200); the cone under it; the car at (600, 400).
    const Case cases[] = {
        {"nothing", [](Overlap&) {}, {}, {{205, 205}, {605, 405}}},
        {"a sprite moves", [](Overlap& o) { o.animal->left += 1500; }, {{205, 205}, {305, 205}}, {{255, 205}}},
        {"a sprite is hidden", [](Overlap& o) { o.cone->visible = false; }, {{205, 205}}, {{605, 405}}},
        {"a sprite gets a new picture", [](Overlap& o) { o.cone->picture = block(20, 20, 0xFF00FFFF); }, {{215, 215}}, {}},
        {"the drawing order changes", [](Overlap& o) { o.cone->z = 99; }, {{205, 205}}, {{605, 405}}},
        {"the dashes scroll", [](Overlap& o) { o.s.dashTops[0] += 15; }, {{326, 5}, {326, 530}}, {{205, 205}}},
        {"a drop of blood on the car", [](Overlap& o) { o.s.car.setPixel(2, 2, 0xFF0000); }, {{602, 402}}, {{205, 205}}},
        {"the banner's text", [](Overlap& o) { o.s.banner.text = "Paused"; }, {{105, 105}}, {{605, 405}}},
    };
    // The moved sprite goes 1500 / 15 = 100 pixels right, so 205 and 305 must be inside but 255
    // outside: one box around both places would fail. A single scrolled dash must report the strip
    // at both the top and the bottom of the field.
    for (const auto& c : cases) {
        Overlap o;
        o.s.banner = {"Set", true, 1500, 1500, 600, 435, 9};
        PlayfieldPainter painter;
        // This first call also sets the state that the change is measured against; without it the
        // next call would return the whole field.
        EXPECT_EQ(painter.takeChanges(o.s), QRegion(0, 0, kW, kH)) << "at first, everything";
        c.change(o);
        const QRegion changes = painter.takeChanges(o.s);
        for (const QPoint& pt : c.inside) EXPECT_TRUE(changes.contains(pt)) << c.what << " " << pt.x() << "," << pt.y();
        for (const QPoint& pt : c.outside) EXPECT_FALSE(changes.contains(pt)) << c.what << " " << pt.x() << "," << pt.y();
        // Taking the changes uses them up, so a caller must paint what it took or that change is
        // lost.
        EXPECT_TRUE(painter.takeChanges(o.s).isEmpty()) << c.what << ": asked again, nothing";
    }
}

}  // namespace
}  // namespace skidpelt::ui
