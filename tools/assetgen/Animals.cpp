// Everything that crosses the road, seen from above and heading left, plus what
// is left of it afterwards and the cones that mark road works.
#include "Assets.h"
#include "Canvas.h"

#include <cmath>
#include <cstdint>

namespace assetgen {

namespace {

// A fixed-seed generator with integer steps, so splats come out the same on every machine.
class Dice {
public:
    explicit Dice(std::uint32_t seed) : state_(seed) {}
    double unit() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return (state_ & 0xffffff) / double(0x1000000);
    }
    double range(double lo, double hi) { return lo + (hi - lo) * unit(); }

private:
    std::uint32_t state_;
};

constexpr QRgb kEye = rgb(20, 16, 14);
constexpr QRgb kShine = rgb(250, 250, 250);

QImage rabbit() {
    constexpr QRgb line = rgb(52, 34, 22), fur = rgb(168, 126, 84), dark = rgb(136, 98, 62),
                   light = rgb(204, 170, 128), tail = rgb(250, 248, 242), pink = rgb(232, 150, 160);
    Canvas c(34, 22);
    // Big hind feet and small fore paws.
    c.ellipse(25, 4.5, 5, 2.2, dark);
    c.ellipse(25, 17.5, 5, 2.2, dark);
    c.ellipse(8.5, 6.5, 2.2, 1.5, dark);
    c.ellipse(8.5, 15.5, 2.2, 1.5, dark);
    c.ink(line);
    c.ellipse(21, 11, 10, 7, fur);
    c.ink(line);
    c.ellipse(23, 11, 6, 3, dark);
    c.flat();
    c.ellipse(31.5, 11, 3, 3, tail);
    c.ink(line);
    c.ellipse(9, 11, 5.5, 4.5, fur);
    c.ink(line);
    // Long ears swept back in a V, poking out past the shoulders.
    c.line(12, 9, 22, 3, 3.6, light);
    c.line(12, 13, 22, 19, 3.6, light);
    c.ink(line);
    c.line(13.5, 8.5, 20.5, 4.3, 1, pink);
    c.line(13.5, 13.5, 20.5, 17.7, 1, pink);
    c.dot(6, 9, kEye);
    c.dot(6, 12, kEye);
    c.dot(7, 9, kShine);
    c.dot(7, 12, kShine);
    c.dot(3, 10, pink);
    c.dot(3, 11, pink);
    c.flat();
    return c.image();
}

QImage squirrel() {
    constexpr QRgb line = rgb(48, 24, 12), fur = rgb(178, 88, 40), dark = rgb(132, 60, 26),
                   tail = rgb(200, 108, 52), fringe = rgb(232, 168, 112), cream = rgb(238, 214, 180);
    Canvas c(38, 24);
    c.ellipse(8, 7.5, 2, 1.5, dark);
    c.ellipse(8, 16.5, 2, 1.5, dark);
    c.ellipse(18, 7, 2.5, 1.8, dark);
    c.ellipse(18, 17, 2.5, 1.8, dark);
    c.ink(line);
    c.ellipse(14, 12, 7, 4.5, fur);
    c.ink(line);
    c.ellipse(15, 12, 4.5, 1.8, dark);
    c.flat();
    // The giveaway: a plume as big as the rest of it, curling off to one side.
    struct Puff { double x, y, r; };
    constexpr Puff plume[] = {{21, 12, 3},   {24, 10.5, 4}, {27.5, 8.5, 5}, {31.5, 8, 5.5},
                              {33, 12.5, 5}, {31.5, 16.5, 4.5}, {28, 19, 3.5}};
    for (const auto& p : plume) c.ellipse(p.x, p.y, p.r, p.r, fringe);
    c.ink(line);
    for (const auto& p : plume) c.ellipse(p.x, p.y, p.r - 1.5, p.r - 1.5, tail);
    c.flat();
    for (std::size_t i = 1; i < std::size(plume); ++i)
        c.line(plume[i - 1].x, plume[i - 1].y, plume[i].x, plume[i].y, 1.2, dark);
    c.flat();
    c.ellipse(6.5, 12, 4.5, 4, fur);
    c.polygon({{7, 8.5}, {10.5, 8.5}, {10, 5}}, fur);
    c.polygon({{7, 15.5}, {10.5, 15.5}, {10, 19}}, fur);
    c.ink(line);
    c.line(3, 12, 6, 12, 1, cream);
    c.dot(5, 9, kEye);
    c.dot(5, 14, kEye);
    c.dot(2, 11, kEye);
    c.dot(2, 12, kEye);
    c.flat();
    return c.image();
}

QImage kitty() {
    constexpr QRgb line = rgb(58, 30, 12), fur = rgb(236, 150, 62), stripe = rgb(178, 92, 30),
                   pink = rgb(240, 140, 150), eye = rgb(90, 190, 70), white = rgb(248, 240, 226);
    Canvas c(36, 22);
    c.ellipse(11, 5.5, 2.2, 1.6, fur);
    c.ellipse(11, 16.5, 2.2, 1.6, fur);
    c.ellipse(25, 5.5, 2.2, 1.6, fur);
    c.ellipse(25, 16.5, 2.2, 1.6, fur);
    // A tail held up in a curl.
    c.line(27, 11, 31, 12.5, 2.4, fur);
    c.line(31, 12.5, 33.5, 9, 2.4, fur);
    c.line(33.5, 9, 33, 5.5, 2.4, fur);
    c.ink(line);
    c.ellipse(19, 11, 9.5, 5.5, fur);
    c.ink(line);
    for (double x : {13.5, 17.0, 20.5, 24.0}) c.ellipse(x, 11, 0.8, 4.5, stripe);
    c.line(11, 11, 27, 11, 1, stripe);
    c.dot(31, 12, stripe);
    c.dot(33, 9, stripe);
    c.flat();
    c.ellipse(7.5, 11, 5, 5, fur);
    // Pointed ears, the first thing anyone notices.
    c.polygon({{5.5, 7.5}, {11, 8}, {10, 2.5}}, fur);
    c.polygon({{5.5, 14.5}, {11, 14}, {10, 19.5}}, fur);
    c.ink(line);
    c.dot(9, 5, pink);
    c.dot(9, 16, pink);
    c.line(8, 9, 10, 9, 1, stripe);
    c.line(8, 13, 10, 13, 1, stripe);
    c.dot(9, 11, stripe);
    c.dot(10, 11, stripe);
    c.dot(5, 9, eye);
    c.dot(5, 13, eye);
    c.ellipse(3.5, 11, 1.5, 2, white);
    c.dot(2, 11, pink);
    c.dot(2, 10, pink);
    c.flat();
    c.line(2, 9, 0, 7.5, 1, white);
    c.line(2, 13, 0, 14.5, 1, white);
    c.flat();
    return c.image();
}

QImage opossum() {
    constexpr QRgb line = rgb(34, 32, 34), fur = rgb(176, 172, 166), coarse = rgb(140, 136, 132),
                   face = rgb(244, 242, 236), pink = rgb(236, 156, 170), black = rgb(30, 28, 30);
    Canvas c(40, 22);
    c.ellipse(11, 5.5, 2, 1.5, black);
    c.ellipse(11, 16.5, 2, 1.5, black);
    c.ellipse(25, 5.5, 2.2, 1.6, black);
    c.ellipse(25, 16.5, 2.2, 1.6, black);
    // The bare pink tail, long and thin.
    c.line(28, 11, 33, 13, 2, pink);
    c.line(33, 13, 36, 12, 1.6, pink);
    c.line(36, 12, 38, 9.5, 1.3, pink);
    c.ink(line);
    c.ellipse(19, 11, 9.5, 6, fur);
    c.ink(line);
    c.ellipse(20, 11, 7, 3.5, coarse);
    for (int x : {14, 17, 20, 23, 26}) c.dot(x, 7, coarse);
    for (int x : {15, 18, 21, 24}) c.dot(x, 14, coarse);
    c.flat();
    c.ellipse(10.5, 7, 1.8, 1.8, black);
    c.ellipse(10.5, 15, 1.8, 1.8, black);
    c.ink(line);
    // A white face tapering to a pointed pink nose.
    c.ellipse(8, 11, 4.5, 4, face);
    c.polygon({{5, 8}, {5, 14}, {1.5, 11.5}, {1.5, 10.5}}, face);
    c.ink(line);
    c.dot(1, 10, pink);
    c.dot(1, 11, pink);
    c.dot(6, 9, kEye);
    c.dot(6, 12, kEye);
    c.flat();
    return c.image();
}

QImage doggie() {
    constexpr QRgb line = rgb(44, 26, 12), fur = rgb(162, 102, 52), dark = rgb(104, 62, 30),
                   muzzle = rgb(214, 168, 112), collar = rgb(214, 32, 42), tag = rgb(250, 210, 60);
    Canvas c(52, 34);
    c.ellipse(14, 7.5, 3, 2.5, fur);
    c.ellipse(14, 26.5, 3, 2.5, fur);
    c.ellipse(38, 8, 3, 2.5, fur);
    c.ellipse(38, 26, 3, 2.5, fur);
    c.line(43, 17, 50, 12, 3, fur);
    c.ink(line);
    c.ellipse(30, 17, 14, 9, fur);
    c.ink(line);
    c.ellipse(32, 15, 8, 5, dark);
    c.flat();
    c.ellipse(18.5, 17, 2, 6.5, collar);
    c.ink(line);
    c.dot(17, 23, tag);
    c.dot(17, 24, tag);
    c.flat();
    c.ellipse(11.5, 17, 6.5, 6.5, fur);
    c.ink(line);
    c.ellipse(5.5, 17, 4, 3.5, muzzle);
    c.ink(line);
    c.ellipse(1.8, 17, 1.3, 1.6, kEye);
    c.dot(8, 13, kEye);
    c.dot(8, 20, kEye);
    c.dot(7, 13, kShine);
    c.dot(7, 20, kShine);
    c.flat();
    // Floppy ears hang over the sides of the head.
    c.ellipse(13, 9.5, 4, 2.5, dark);
    c.ellipse(13, 24.5, 4, 2.5, dark);
    c.ink(line);
    return c.image();
}

// People from above: shoulders run across the picture, the face points left.
QImage child() {
    constexpr QRgb line = rgb(30, 24, 30), shirt = rgb(236, 56, 44), skin = rgb(240, 196, 156),
                   cap = rgb(40, 96, 216), brim = rgb(24, 64, 160), bag = rgb(60, 176, 80),
                   shoe = rgb(250, 250, 250), strap = rgb(36, 120, 56);
    Canvas c(24, 40);
    c.ellipse(5, 15, 3, 2, shoe);
    c.ellipse(8, 25, 3, 2, shoe);
    c.ink(line);
    c.ellipse(7, 5, 2, 2, skin);
    c.ellipse(16, 35, 2, 2, skin);
    c.ink(line);
    c.ellipse(11, 7.5, 3, 4, shirt);
    c.ellipse(14, 32, 3, 4, shirt);
    c.ink(line);
    c.ellipse(13, 20, 6, 11, shirt);
    c.ink(line);
    // A satchel on the back.
    c.roundRect(16, 13, 6, 14, 2, bag);
    c.ink(line);
    c.line(16, 15, 13, 12, 1, strap);
    c.line(16, 25, 13, 28, 1, strap);
    c.flat();
    c.ellipse(12, 20, 5.5, 5.5, cap);
    c.ink(line);
    c.ellipse(6, 20, 2.5, 4, brim);
    c.ink(line);
    c.dot(13, 20, rgb(250, 220, 60));
    c.flat();
    return c.image();
}

QImage granny() {
    constexpr QRgb line = rgb(32, 22, 36), dress = rgb(128, 58, 150), hem = rgb(156, 90, 178),
                   skin = rgb(238, 198, 168), hair = rgb(214, 214, 222), bun = rgb(172, 172, 184),
                   cane = rgb(120, 74, 32), bag = rgb(172, 40, 56), clasp = rgb(240, 200, 70);
    Canvas c(24, 40);
    c.line(6, 7, 2, 4, 1.6, cane);
    c.ink(line);
    c.ellipse(14, 20, 8, 13, hem);
    c.ink(line);
    c.ellipse(8, 7, 2, 2, skin);
    c.ellipse(9, 33, 2, 2, skin);
    c.ink(line);
    c.ellipse(12, 9.5, 3, 4, dress);
    c.ellipse(13, 30.5, 3, 4, dress);
    c.ellipse(14, 20, 5.5, 9, dress);
    c.ink(line);
    // A handbag on one arm, the cane in the other hand.
    c.roundRect(4, 31, 6, 6, 1.5, bag);
    c.ink(line);
    c.dot(7, 33, clasp);
    c.line(6, 31, 8, 29, 1, line);
    c.flat();
    c.ellipse(10, 20, 4.5, 4.5, skin);
    c.ink(line);
    c.ellipse(12, 20, 4.5, 5, hair);
    c.ink(line);
    c.ellipse(17, 20, 2.5, 2.5, bun);
    c.ink(line);
    c.line(11, 17, 14, 17, 1, bun);
    c.line(11, 23, 14, 23, 1, bun);
    c.dot(6, 18, kEye);
    c.dot(6, 22, kEye);
    c.flat();
    return c.image();
}

QImage doe() {
    constexpr QRgb line = rgb(46, 28, 14), coat = rgb(192, 142, 86), back = rgb(164, 116, 66),
                   leg = rgb(170, 122, 72), hoof = rgb(34, 26, 20), white = rgb(250, 246, 238),
                   ear = rgb(226, 176, 150), nose = rgb(24, 18, 16);
    Canvas c(70, 44);
    // Long legs at full stretch: fore legs reach ahead, hind legs kick back.
    c.line(24, 15, 8, 8, 2.4, leg);
    c.line(24, 29, 10, 35, 2.4, leg);
    c.line(50, 16, 64, 8, 2.6, leg);
    c.line(50, 28, 66, 33, 2.6, leg);
    c.ink(line);
    c.ellipse(7.5, 7.5, 1.5, 1.5, hoof);
    c.ellipse(9.5, 35.5, 1.5, 1.5, hoof);
    c.ellipse(64.5, 7.5, 1.5, 1.5, hoof);
    c.ellipse(66.5, 33.5, 1.5, 1.5, hoof);
    c.flat();
    c.ellipse(38, 22, 17, 8.5, coat);
    c.ink(line);
    c.ellipse(39, 22, 13, 4, back);
    c.flat();
    c.ellipse(54.5, 22, 3.5, 4.5, white);
    c.ink(line);
    c.ellipse(56, 22, 1.5, 1.5, back);
    c.flat();
    c.ellipse(20, 22, 6, 4.5, coat);
    c.ink(line);
    c.ellipse(14, 15.5, 2.3, 4, coat);
    c.ellipse(14, 28.5, 2.3, 4, coat);
    c.ink(line);
    c.ellipse(14, 15.5, 1, 2.5, ear);
    c.ellipse(14, 28.5, 1, 2.5, ear);
    c.flat();
    c.ellipse(10, 22, 6, 4.5, coat);
    c.polygon({{6, 19}, {6, 25}, {2, 23}, {2, 21}}, coat);
    c.ink(line);
    c.ellipse(2.5, 22, 1.2, 1.5, nose);
    c.dot(8, 19, kEye);
    c.dot(8, 25, kEye);
    c.line(4, 22, 9, 22, 1, white);
    c.flat();
    return c.image();
}

// Fresh: a dark pool with a glossy top and flung drops.
QImage splat() {
    constexpr QRgb line = rgb(92, 0, 6), blood = rgb(178, 12, 20), gloss = rgb(228, 68, 72),
                   clot = rgb(126, 4, 12);
    Canvas c(36, 30);
    Dice dice(0x5eed0001);
    for (int i = 0; i < 9; ++i) {
        const double a = dice.range(0, 6.2832), r = dice.range(8, 13);
        const double s = dice.range(1, 2.4);
        c.ellipse(18 + std::cos(a) * r, 15 + std::sin(a) * r * 0.8, s, s, blood);
    }
    c.ellipse(18, 15, 9, 7.5, blood);
    c.ellipse(13, 12, 5, 4, blood);
    c.ellipse(23, 18, 5.5, 4.5, blood);
    c.ellipse(21, 10, 4, 3.5, blood);
    c.ink(line);
    c.ellipse(19, 16, 5, 3.5, clot);
    c.ellipse(14, 12, 2, 1.3, gloss);
    c.ellipse(21, 10, 1.5, 1, gloss);
    c.flat();
    return c.image();
}

// Run over again: smeared thinner and wider, drying darker.
QImage smear() {
    constexpr QRgb line = rgb(74, 0, 4), blood = rgb(150, 8, 16), dry = rgb(108, 4, 10),
                   gloss = rgb(204, 54, 60);
    Canvas c(50, 36);
    Dice dice(0x5eed0002);
    for (int i = 0; i < 7; ++i) {
        const double y = dice.range(7, 29);
        c.line(dice.range(5, 14), y, dice.range(34, 45), y + dice.range(-2, 2), dice.range(1.5, 3.5), blood);
    }
    c.ellipse(24, 18, 14, 8, blood);
    c.ellipse(16, 14, 7, 5, blood);
    c.ellipse(32, 21, 8, 5, blood);
    for (int i = 0; i < 6; ++i) {
        const double s = dice.range(1, 2);
        c.ellipse(dice.range(3, 47), dice.range(3, 33), s, s, blood);
    }
    c.ink(line);
    c.ellipse(25, 18, 9, 4, dry);
    c.line(12, 16, 38, 17, 1, dry);
    c.ellipse(17, 13, 2.5, 1.2, gloss);
    c.ellipse(33, 21, 2, 1, gloss);
    c.flat();
    return c.image();
}

QImage cone() {
    constexpr QRgb line = rgb(60, 24, 6), orange = rgb(252, 120, 20), shade = rgb(214, 86, 8),
                   base = rgb(196, 74, 10), band = rgb(250, 250, 246);
    Canvas c(20, 24);
    c.roundRect(1, 17, 18, 6, 1.5, base);
    c.ink(line);
    c.polygon({{10, 1}, {3, 19}, {17, 19}}, orange);
    c.ink(line);
    c.polygon({{10, 1}, {10, 19}, {17, 19}}, shade);
    c.flat();
    // Bands cut to the cone's slope: half width grows from the tip down.
    auto half = [](double y) { return (y - 1) / 18 * 7; };
    for (auto [y1, y2] : {std::pair{6.5, 9.0}, std::pair{12.0, 14.5}})
        c.polygon({{10 - half(y1), y1}, {10 + half(y1), y1}, {10 + half(y2), y2}, {10 - half(y2), y2}}, band);
    c.flat();
    return c.image();
}

}  // namespace

std::vector<Sprite> roadSprites() {
    return {
        {"graphics/animals/rabbit.gif", rabbit()},   {"graphics/animals/squirrel.gif", squirrel()},
        {"graphics/animals/kitty.gif", kitty()},     {"graphics/animals/opossum.gif", opossum()},
        {"graphics/animals/doggie.gif", doggie()},   {"graphics/animals/child.gif", child()},
        {"graphics/animals/granny.gif", granny()},   {"graphics/animals/doe.gif", doe()},
        {"graphics/animals/rabblood.gif", splat()},  {"graphics/animals/rabblood2.gif", smear()},
        {"graphics/obs/cone.gif", cone()},
    };
}

}  // namespace assetgen
