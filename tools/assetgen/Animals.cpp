// Everything that crosses the road, seen from above and heading left, plus what
// is left of it afterwards and the cones that mark road works.
#include "Assets.h"
#include "Canvas.h"

#include <algorithm>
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

// Wild rabbit: grey-brown, narrow at the head and wide at the haunches, ears
// laid back well clear of the outline, big hind feet and a white scut.
QImage rabbit() {
    constexpr QRgb line = rgb(46, 36, 30), fur = rgb(104, 86, 70), ear = rgb(118, 98, 80),
                   pink = rgb(222, 150, 152), tail = rgb(250, 248, 242), foot = rgb(88, 72, 58),
                   sunlit = rgb(196, 172, 146);
    Canvas c(35, 22);
    // Hind feet at the rear corners, toes forward, longer than anything else.
    c.ellipse(27.5, 3.4, 5, 2.2, foot);
    c.ellipse(27.5, 18.6, 5, 2.2, foot);
    c.ellipse(10, 6.8, 1.8, 1.3, foot);
    c.ellipse(10, 15.2, 1.8, 1.3, foot);
    c.shade(line);
    // The pear: round haunches tapering to the shoulders.
    c.ellipse(24, 11, 8.5, 7.5, fur);
    c.ellipse(17, 11, 5.5, 5.5, fur);
    c.ellipse(13, 11, 4, 4, fur);
    c.shade(line);
    // Sun on the back: the lit side is what lifts a brown coat off the grey.
    c.ellipse(23, 7.2, 5.5, 1.6, sunlit);
    c.ellipse(15.5, 7.8, 2.5, 1, sunlit);
    c.flat();
    c.ellipse(32.5, 11, 2.4, 2.6, tail);
    c.shade(line);
    c.ellipse(7.5, 11, 5, 4.3, fur);
    c.shade(line);
    // Ears flat along the back, splayed so they break the outline.
    c.line(9, 8.5, 17, 2.4, 3.2, ear);
    c.line(9, 13.5, 17, 19.6, 3.2, ear);
    c.shade(line);
    c.line(11, 7.6, 15.5, 4.2, 1, pink);
    c.line(11, 14.4, 15.5, 17.8, 1, pink);
    c.dot(5, 9, kEye);
    c.dot(5, 13, kEye);
    c.dot(6, 9, kShine);
    c.dot(6, 13, kShine);
    c.dot(3, 11, pink);
    c.flat();
    return c.image();
}

QImage squirrel() {
    constexpr QRgb line = rgb(48, 24, 12), fur = rgb(150, 66, 26), paw = rgb(120, 50, 20),
                   tail = rgb(164, 76, 32), fringe = rgb(232, 168, 112), cream = rgb(238, 214, 180),
                   sunlit = rgb(226, 138, 78);
    Canvas c(38, 24);
    c.ellipse(8, 7.5, 2, 1.5, paw);
    c.ellipse(8, 16.5, 2, 1.5, paw);
    c.ellipse(18, 7, 2.5, 1.8, paw);
    c.ellipse(18, 17, 2.5, 1.8, paw);
    c.shade(line);
    c.ellipse(14, 12, 7, 4.5, fur);
    c.shade(line);
    c.line(10, 9, 18, 9, 1, sunlit);
    c.flat();
    // The giveaway: a plume as big as the rest of it, curling off to one side.
    struct Puff { double x, y, r; };
    constexpr Puff plume[] = {{21, 12, 3},   {24, 10.5, 4}, {27.5, 8.5, 5}, {31.5, 8, 5.5},
                              {33, 12.5, 5}, {31.5, 16.5, 4.5}, {28, 19, 3.5}};
    for (const auto& p : plume) c.ellipse(p.x, p.y, p.r, p.r, fringe);
    c.ink(line);
    for (const auto& p : plume) c.ellipse(p.x, p.y, p.r - 1.5, p.r - 1.5, tail);
    c.shade(tail);
    for (std::size_t i = 1; i < std::size(plume); ++i)
        c.line(plume[i - 1].x, plume[i - 1].y, plume[i].x, plume[i].y, 1, shadowed(tail));
    c.flat();
    c.ellipse(6.5, 12, 4.5, 4, fur);
    c.polygon({{7, 8.5}, {10.5, 8.5}, {10, 5}}, fur);
    c.polygon({{7, 15.5}, {10.5, 15.5}, {10, 19}}, fur);
    c.shade(line);
    c.line(3, 12, 6, 12, 1, cream);
    c.dot(5, 9, kEye);
    c.dot(5, 14, kEye);
    c.dot(2, 11, kEye);
    c.dot(2, 12, kEye);
    c.flat();
    return c.image();
}

// A ginger tabby: the stripes wrap round the flanks and leave the spine plain.
QImage kitty() {
    constexpr QRgb line = rgb(58, 30, 12), fur = rgb(252, 198, 116), pink = rgb(240, 140, 150),
                   eye = rgb(90, 190, 70), white = rgb(248, 240, 226);
    const QRgb stripe = shadowed(shadowed(fur));
    Canvas c(36, 22);
    c.ellipse(11, 5.5, 2.2, 1.6, fur);
    c.ellipse(11, 16.5, 2.2, 1.6, fur);
    c.ellipse(25, 5.5, 2.2, 1.6, fur);
    c.ellipse(25, 16.5, 2.2, 1.6, fur);
    // A tail held up in a curl.
    c.line(27, 11, 31, 12.5, 2.4, fur);
    c.line(31, 12.5, 33.5, 9, 2.4, fur);
    c.line(33.5, 9, 33, 5.5, 2.4, fur);
    c.shade(line);
    c.ellipse(19, 11, 9.5, 5.5, fur);
    c.shade(line);
    for (double x : {14.0, 18.0, 22.0, 26.0}) {
        c.line(x, 5.8, x + 1, 7.8, 1, stripe);
        c.line(x, 16.2, x + 1, 14.2, 1, stripe);
    }
    c.dot(31, 12, stripe);
    c.dot(33, 8, stripe);
    c.flat();
    c.ellipse(7.5, 11, 5, 5, fur);
    // Pointed ears, the first thing anyone notices.
    c.polygon({{5.5, 7.5}, {11, 8}, {10, 2.5}}, fur);
    c.polygon({{5.5, 14.5}, {11, 14}, {10, 19.5}}, fur);
    c.shade(line);
    c.dot(9, 5, pink);
    c.dot(9, 16, pink);
    c.line(9, 9, 10, 10, 1, stripe);
    c.line(9, 13, 10, 12, 1, stripe);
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
    constexpr QRgb line = rgb(34, 32, 34), fur = rgb(212, 210, 204), face = rgb(244, 242, 236),
                   pink = rgb(236, 156, 170), black = rgb(44, 40, 44);
    Canvas c(40, 22);
    c.ellipse(11, 5.5, 2, 1.5, black);
    c.ellipse(11, 16.5, 2, 1.5, black);
    c.ellipse(25, 5.5, 2.2, 1.6, black);
    c.ellipse(25, 16.5, 2.2, 1.6, black);
    // The bare pink tail, long and thin.
    c.line(28, 11, 33, 13, 2, pink);
    c.line(33, 13, 36, 12, 1.6, pink);
    c.line(36, 12, 38, 9.5, 1.3, pink);
    c.shade(line);
    c.ellipse(19, 11, 9.5, 6, fur);
    c.shade(line);
    // Coarse guard hairs standing out of the grey.
    for (int x : {14, 18, 22, 26}) c.dot(x, 8, shadowed(fur));
    for (int x : {16, 20, 24}) c.dot(x, 13, shadowed(fur));
    c.flat();
    c.ellipse(10.5, 7, 1.8, 1.8, black);
    c.ellipse(10.5, 15, 1.8, 1.8, black);
    c.shade(line);
    // A white face tapering to a pointed pink nose.
    c.ellipse(8, 11, 4.5, 4, face);
    c.polygon({{5, 8}, {5, 14}, {1.5, 11.5}, {1.5, 10.5}}, face);
    c.shade(line);
    c.dot(1, 10, pink);
    c.dot(1, 11, pink);
    c.dot(6, 9, kEye);
    c.dot(6, 12, kEye);
    c.flat();
    return c.image();
}

QImage doggie() {
    constexpr QRgb line = rgb(44, 26, 12), fur = rgb(136, 80, 38), ear = rgb(90, 52, 26),
                   muzzle = rgb(214, 168, 112), collar = rgb(214, 32, 42), tag = rgb(250, 210, 60),
                   sunlit = rgb(212, 150, 92);
    Canvas c(52, 34);
    c.ellipse(14, 7.5, 3, 2.5, fur);
    c.ellipse(14, 26.5, 3, 2.5, fur);
    c.ellipse(38, 8, 3, 2.5, fur);
    c.ellipse(38, 26, 3, 2.5, fur);
    c.line(43, 17, 50, 12, 3, fur);
    c.shade(line);
    c.ellipse(30, 17, 14, 9, fur);
    c.shade(line);
    c.ellipse(29, 11, 9, 1.8, sunlit);
    c.flat();
    c.ellipse(18.5, 17, 2, 6.5, collar);
    c.shade(line);
    c.dot(17, 23, tag);
    c.dot(17, 24, tag);
    c.flat();
    c.ellipse(11.5, 17, 6.5, 6.5, fur);
    c.shade(line);
    c.ellipse(5.5, 17, 4, 3.5, muzzle);
    c.shade(line);
    c.ellipse(1.8, 17, 1.3, 1.6, kEye);
    c.dot(8, 13, kEye);
    c.dot(8, 20, kEye);
    c.dot(7, 13, kShine);
    c.dot(7, 20, kShine);
    c.flat();
    // Floppy ears hang over the sides of the head.
    c.ellipse(13, 9.5, 4, 2.5, ear);
    c.ellipse(13, 24.5, 4, 2.5, ear);
    c.shade(line);
    return c.image();
}

// People from above: shoulders run across the picture, the face points left.
QImage child() {
    constexpr QRgb line = rgb(30, 24, 30), shirt = rgb(196, 24, 28), skin = rgb(240, 190, 150),
                   cap = rgb(40, 96, 216), shoe = rgb(250, 250, 250), bag = rgb(60, 176, 80),
                   strap = rgb(36, 120, 56), button = rgb(250, 220, 60);
    Canvas c(24, 40);
    c.ellipse(6, 15, 3, 2, shoe);
    c.ellipse(9, 25, 3, 2, shoe);
    c.shade(line);
    // Arms swinging as it walks: short sleeves, bare forearms, hands.
    c.line(10, 8, 5, 4, 2.6, skin);
    c.line(14, 32, 18, 36.5, 2.6, skin);
    c.shade(line);
    c.ellipse(12, 8.5, 3, 3.5, shirt);
    c.ellipse(14, 31.5, 3, 3.5, shirt);
    c.shade(line);
    c.ellipse(13, 20, 6, 11, shirt);
    c.shade(line);
    // A satchel on the back.
    c.roundRect(16, 13, 6, 14, 2, bag);
    c.shade(line);
    c.line(16, 15, 13, 12, 1, strap);
    c.line(16, 25, 13, 28, 1, strap);
    c.flat();
    // Face and ears show round the cap.
    c.ellipse(9, 20, 4, 4.5, skin);
    c.ellipse(13, 15.5, 1.2, 1.5, skin);
    c.ellipse(13, 24.5, 1.2, 1.5, skin);
    c.shade(line);
    c.ellipse(14.5, 20, 4.2, 4.5, cap);
    c.polygon({{11, 16.5}, {11, 23.5}, {9.5, 22}, {9.5, 18}}, cap);
    c.shade(line);
    c.dot(15, 20, button);
    c.dot(7, 18, kEye);
    c.dot(7, 22, kEye);
    c.dot(5, 20, shadowed(skin));
    c.dot(6, 20, shadowed(skin));
    c.flat();
    return c.image();
}

// A granny is a big white perm from above: the dome of her hair over hunched
// shoulders in a shawl, a cane reaching ahead and a handbag on her arm.
QImage granny() {
    constexpr QRgb line = rgb(32, 22, 36), shawl = rgb(92, 44, 108), fringe = rgb(132, 74, 150),
                   skin = rgb(238, 194, 164), hair = rgb(236, 236, 242), cane = rgb(96, 56, 22),
                   bag = rgb(150, 26, 40), clasp = rgb(250, 210, 70), specs = rgb(170, 210, 240);
    Canvas c(24, 40);
    // The cane: a long stick ahead of her with its crook under the hand.
    c.line(9, 9, 1.5, 1.5, 1.6, cane);
    c.line(9, 9, 11, 7, 1.6, cane);
    c.shade(line);
    // Hunched shoulders, rounder and narrower than a child's, the shawl's fringe behind.
    c.ellipse(16, 20, 6.5, 12, fringe);
    c.shade(line);
    c.ellipse(15, 20, 6, 10.5, shawl);
    c.shade(line);
    // One forearm to the cane, the other bent with the bag on it.
    c.line(12, 12, 9, 9, 2.4, skin);
    c.line(12, 28, 8, 31, 2.4, skin);
    c.shade(line);
    c.line(8, 31, 6, 33, 1, line);
    c.line(8, 31, 10, 33.5, 1, line);
    c.flat();
    c.roundRect(2, 33, 10, 6, 2, bag);
    c.shade(line);
    c.dot(6, 34, clasp);
    c.dot(7, 34, clasp);
    c.flat();
    // The nose and a pair of spectacles peek out in front of the hair.
    c.ellipse(5.5, 20, 2.5, 3, skin);
    c.shade(line);
    c.dot(4, 18, specs);
    c.dot(4, 22, specs);
    c.dot(3, 20, shadowed(skin));
    c.flat();
    // The dome of the perm, and the bun pinned at the back.
    c.ellipse(11, 20, 6.5, 7, hair);
    c.ellipse(18, 20, 2.6, 2.6, hair);
    c.shade(line);
    for (auto [x, y] : {std::pair{9, 16}, {12, 18}, {9, 22}, {12, 24}, {14, 21}}) c.dot(x, y, shadowed(hair));
    c.flat();
    return c.image();
}

QImage doe() {
    constexpr QRgb line = rgb(46, 28, 14), coat = rgb(136, 88, 46), leg = rgb(120, 78, 42),
                   hoof = rgb(34, 26, 20), white = rgb(250, 246, 238), ear = rgb(226, 176, 150),
                   nose = rgb(24, 18, 16);
    Canvas c(70, 44);
    // Long legs at full stretch: fore legs reach ahead, hind legs kick back.
    c.line(24, 15, 8, 8, 2.4, leg);
    c.line(24, 29, 10, 35, 2.4, leg);
    c.line(50, 16, 64, 8, 2.6, leg);
    c.line(50, 28, 66, 33, 2.6, leg);
    c.shade(line);
    c.ellipse(7.5, 7.5, 1.5, 1.5, hoof);
    c.ellipse(9.5, 35.5, 1.5, 1.5, hoof);
    c.ellipse(64.5, 7.5, 1.5, 1.5, hoof);
    c.ellipse(66.5, 33.5, 1.5, 1.5, hoof);
    c.flat();
    c.ellipse(38, 22, 17, 8.5, coat);
    c.shade(line);
    c.ellipse(54.5, 22, 3.5, 4.5, white);
    c.shade(line);
    c.ellipse(56, 22, 1.5, 1.5, coat);
    c.flat();
    c.ellipse(20, 22, 6, 4.5, coat);
    c.shade(line);
    c.ellipse(14, 15.5, 2.3, 4, coat);
    c.ellipse(14, 28.5, 2.3, 4, coat);
    c.shade(line);
    c.ellipse(14, 15.5, 1, 2.5, ear);
    c.ellipse(14, 28.5, 1, 2.5, ear);
    c.flat();
    c.ellipse(10, 22, 6, 4.5, coat);
    c.polygon({{6, 19}, {6, 25}, {2, 23}, {2, 21}}, coat);
    c.shade(line);
    c.ellipse(2.5, 22, 1.2, 1.5, nose);
    c.dot(8, 19, kEye);
    c.dot(8, 25, kEye);
    c.line(4, 22, 9, 22, 1, white);
    c.flat();
    return c.image();
}

constexpr QRgb kBloodRim = rgb(74, 0, 6), kBloodDark = rgb(112, 4, 12), kBlood = rgb(168, 10, 20),
               kBloodBright = rgb(214, 28, 34), kBloodGloss = rgb(250, 130, 126);

// A teardrop flung out from the pool: round at its far end, its tail pointing
// back to where it came from.
void drop(Canvas& c, double x, double y, double dx, double dy, double size, QRgb colour) {
    c.ellipse(x, y, size, size, colour);
    c.line(x, y, x - dx * size * 1.8, y - dy * size * 1.8, std::max(1.0, size * 0.8), colour);
}

// A tuft of fur: a few strands fanned from one root.
void tuft(Canvas& c, double x, double y, double angle, QRgb colour) {
    for (double spread : {-0.5, 0.0, 0.5})
        c.line(x, y, x + std::cos(angle + spread) * 3.2, y + std::sin(angle + spread) * 3.2, 1, colour);
}

// The moment of the hit: a pool, a ring of drops thrown well clear of it,
// tufts of fur and a fleck of bone.
QImage splat() {
    constexpr QRgb tuftLine = rgb(46, 36, 30), tuftGrey = rgb(150, 128, 106), tuftTan = rgb(206, 160, 108),
                   bone = rgb(246, 242, 226);
    Canvas c(39, 32);
    const double cx = 19, cy = 16;
    Dice dice(0x5eed0011);
    for (int i = 0; i < 10; ++i) {
        const double a = 6.2832 * (i + dice.range(-0.4, 0.4)) / 10;
        const double dx = std::cos(a), dy = std::sin(a);
        // Flung furthest along the road's width, where the box has room.
        const double reach = dice.range(0.86, 1.0);
        drop(c, cx + dx * 16 * reach, cy + dy * 12.5 * reach, dx, dy, dice.range(0.8, 1.7),
             i % 3 ? kBlood : kBloodBright);
    }
    for (int i = 0; i < 6; ++i) {
        const double a = dice.range(0, 6.2832), reach = dice.range(0.6, 0.95);
        c.dot(static_cast<int>(cx + std::cos(a) * 17 * reach), static_cast<int>(cy + std::sin(a) * 14 * reach), kBlood);
    }
    c.ink(kBloodRim);
    // The pool, lumpy but in one piece.
    c.ellipse(cx, cy, 6.5, 5.5, kBlood);
    c.ellipse(cx - 3, cy - 2, 3.5, 3, kBlood);
    c.ellipse(cx + 3, cy + 2, 3.5, 3, kBlood);
    c.ink(kBloodRim);
    c.ellipse(cx + 1.5, cy + 1.5, 4, 3, kBloodDark);
    c.ellipse(cx - 3, cy - 2.5, 2, 1.3, kBloodBright);
    c.flat();
    c.dot(static_cast<int>(cx) - 4, static_cast<int>(cy) - 3, kBloodGloss);
    c.dot(static_cast<int>(cx) - 3, static_cast<int>(cy) - 3, kBloodGloss);
    c.dot(static_cast<int>(cx) + 3, static_cast<int>(cy) - 1, kBloodGloss);
    c.flat();
    // Fur torn loose, in the colours of what was hit, and one white fleck.
    tuft(c, 6, 6, 2.6, tuftGrey);
    tuft(c, 32, 27, -0.4, tuftTan);
    tuft(c, 31, 6, 0.6, tuftGrey);
    c.ink(tuftLine);
    c.rect(9, 25, 3, 1, bone);
    c.ink(tuftLine);
    return c.image();
}

// Run over again: the pool lies where the hit was, and the car's two front
// tyres, as far apart as a car's wheels, have dragged two streaks of it up the
// road that thin out and break up as the tyres run dry.
QImage smear() {
    Canvas c(48, 36);
    Dice dice(0x5eed0012);
    constexpr int kTracks[] = {6, 42};
    int tops[48] = {};
    for (const int track : kTracks) {
        // Column by column, so the dry ends come out torn rather than cut.
        for (int x = track - 3; x <= track + 3; ++x) {
            const bool edge = x == track - 3 || x == track + 3;
            const int top = static_cast<int>(dice.range(16, 21)) + (edge ? 3 : 0);
            c.line(x, top, x, 30, 1, kBlood);
            tops[x] = top;
        }
    }
    // The pool, lumpy, with a lobe under each tyre where the car went through it.
    c.ellipse(24, 28, 11, 6.5, kBlood);
    c.ellipse(8, 30, 5.5, 4, kBlood);
    c.ellipse(40, 29, 5.5, 4.5, kBlood);
    c.ellipse(20, 33, 7, 2.5, kBlood);
    for (int i = 0; i < 7; ++i) {
        const double a = dice.range(0, 6.2832);
        c.ellipse(24 + std::cos(a) * 15, 28 + std::sin(a) * 6.5, 1, 1, kBlood);
    }
    c.ink(kBloodRim);
    // Tread: lighter bars where the grooves took less.
    for (const int x : kTracks)
        for (int y = 21; y < 28; y += 3) c.line(x - 1.5, y, x + 1.5, y, 1, kBloodBright);
    c.ellipse(25, 29, 7, 3.5, kBloodDark);
    c.flat();
    // Ahead of the wet streaks the tread has run dry: thin prints with no rim,
    // fewer and fainter further on.
    for (const int track : kTracks)
        for (int x = track - 2; x <= track + 2; ++x)
            for (int y = tops[x] - 2; y > 1; y -= 3)
                if (dice.unit() < 0.1 + 0.04 * y) c.line(x, y, x, y - 1, 1, y < 10 ? rgb(132, 52, 50) : rgb(150, 30, 34));
    c.flat();
    for (auto [x, y] : {std::pair{19, 25}, {20, 25}, {29, 27}, {7, 28}, {41, 27}}) c.dot(x, y, kBloodGloss);
    c.flat();
    return c.image();
}

QImage cone() {
    constexpr QRgb line = rgb(60, 24, 6), orange = rgb(252, 120, 20), base = rgb(196, 74, 10),
                   band = rgb(250, 250, 246);
    Canvas c(20, 24);
    c.roundRect(1, 17, 18, 6, 1.5, base);
    c.shade(line);
    c.polygon({{10, 1}, {3, 19}, {17, 19}}, orange);
    c.shade(line);
    // Bands cut to the cone's slope: half width grows from the tip down.
    auto half = [](double y) { return (y - 1) / 18 * 7; };
    for (auto [y1, y2] : {std::pair{6.5, 9.0}, std::pair{12.0, 14.5}})
        c.polygon({{10 - half(y1), y1}, {10 + half(y1), y1}, {10 + half(y2), y2}, {10 - half(y2), y2}}, band);
    c.flat();
    for (auto [y1, y2] : {std::pair{6.5, 9.0}, std::pair{12.0, 14.5}})
        c.polygon({{10 + half(y1) * 0.3, y1}, {10 + half(y1), y1}, {10 + half(y2), y2}, {10 + half(y2) * 0.3, y2}},
                  shadowed(band));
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
