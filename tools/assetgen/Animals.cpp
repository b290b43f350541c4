// Everything that crosses the road, heading left, plus what is left of it
// afterwards and the cones that mark road works. The small beasts are seen
// from above; the rabbit, the doe and the people from the side, which is how
// anyone knows them at a glance.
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

// A rabbit mid-hop, seen from the side as it dashes left: a light, warm fawn
// coat, brighter than the road and the verge and of another hue than either,
// a pale belly, the white scut held up, and the long ears raised.
QImage rabbit() {
    constexpr QRgb line = rgb(64, 34, 14), fur = rgb(250, 204, 138), ear = rgb(246, 196, 128),
                   pink = rgb(244, 150, 150), belly = rgb(255, 246, 228), tail = rgb(255, 255, 255),
                   foot = rgb(252, 228, 192);
    Canvas c(35, 22);
    // The far ear first, a shade darker, then the near one in front of it.
    c.line(13, 7, 17, 1.5, 2.6, shadowed(ear));
    c.shade(line);
    c.line(11, 7, 12.5, 1, 2.8, ear);
    c.shade(line);
    c.line(11.5, 6, 12.5, 2.5, 1, pink);
    c.flat();
    // Hind leg folded under the haunch, its long foot along the ground.
    c.ellipse(27, 19.5, 5.5, 1.6, foot);
    c.ellipse(7.5, 19.5, 2.2, 1.4, foot);
    c.shade(line);
    // Body, haunch and head in one outline.
    c.ellipse(20, 13.5, 10, 6, fur);
    c.ellipse(25.5, 13.5, 6, 6, fur);
    c.ellipse(11, 10.5, 5, 4.6, fur);
    c.ellipse(7, 11.5, 3.2, 3, fur);
    c.line(13, 14, 8.5, 18.5, 2.4, fur);
    c.shade(line);
    c.ellipse(18.5, 17.6, 7.5, 1.8, belly);
    c.ellipse(7, 13.2, 2.3, 1.3, belly);
    c.flat();
    c.ellipse(31.5, 10.5, 2.6, 2.6, tail);
    c.shade(line);
    c.dot(9, 9, kEye);
    c.dot(9, 10, kEye);
    c.dot(8, 9, kShine);
    c.dot(4, 11, pink);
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
    constexpr QRgb line = rgb(34, 32, 34), fur = rgb(244, 240, 230), face = rgb(250, 248, 244),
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

// People from the side, walking left with a big head, as a cartoon draws
// them: the child in one bright shirt mid-stride, the granny upright on her
// cane in a cardigan and skirt, her grey hair in a bun.
QImage child() {
    constexpr QRgb line = rgb(30, 22, 26), shirt = rgb(236, 36, 36), skin = rgb(248, 196, 150),
                   hair = rgb(120, 64, 24), shorts = rgb(40, 70, 170), shoe = rgb(250, 250, 250), sock = rgb(240, 240, 240);
    Canvas c(24, 40);
    // The back arm and leg, a shade darker, behind the body.
    c.line(14, 17, 18, 24, 2.6, shadowed(skin));
    c.line(13, 28, 18, 35, 3, shadowed(skin));
    c.shade(line);
    c.ellipse(19.5, 36.5, 2.6, 1.6, shadowed(shoe));
    c.shade(line);
    // Body: the shirt, the shorts, the front leg striding forward.
    c.line(11, 28, 6, 35, 3, skin);
    c.shade(line);
    c.ellipse(5, 36.5, 3, 1.7, shoe);
    c.dot(6, 34, sock);
    c.shade(line);
    c.roundRect(8, 24, 9, 6, 2, shorts);
    c.shade(line);
    c.roundRect(7, 14, 10, 12, 3, shirt);
    c.shade(line);
    // The front arm swings back as the front leg goes forward.
    c.line(10, 17, 6, 23, 2.6, skin);
    c.shade(line);
    c.line(10, 16, 8, 20, 2.4, shirt);
    c.shade(line);
    // A big round head with a mop of hair.
    c.ellipse(11.5, 7.5, 6.5, 6.5, skin);
    c.shade(line);
    c.ellipse(13, 5, 6, 4.5, hair);
    c.ellipse(16.5, 8, 2.5, 4, hair);
    c.shade(line);
    c.ellipse(15.5, 8.5, 1.2, 1.5, skin);  // the ear
    c.dot(8, 7, kEye);
    c.dot(8, 8, kEye);
    c.dot(7, 10, rgb(200, 90, 80));  // mouth
    c.dot(5, 8, shadowed(skin));     // nose
    c.flat();
    return c.image();
}

QImage granny() {
    constexpr QRgb line = rgb(30, 22, 32), hair = rgb(196, 198, 206), skin = rgb(244, 198, 168),
                   cardigan = rgb(150, 40, 150), skirt = rgb(70, 96, 190), stocking = rgb(230, 200, 180),
                   shoe = rgb(40, 30, 30), cane = rgb(140, 80, 30), specs = rgb(60, 60, 70), button = rgb(250, 220, 90);
    Canvas c(24, 40);
    // The cane, upright ahead of her, its crook under her hand.
    c.line(4, 24, 4, 38.5, 1.6, cane);
    c.line(4, 24, 6.5, 22.5, 1.6, cane);
    c.shade(line);
    // Legs and shoes under the skirt.
    c.line(10, 31, 10, 37, 2.4, stocking);
    c.line(14, 31, 15, 37, 2.4, shadowed(stocking));
    c.shade(line);
    c.ellipse(9, 38, 2.5, 1.3, shoe);
    c.ellipse(15.5, 38, 2.5, 1.3, shoe);
    c.shade(line);
    // A full skirt to the calf, a cardigan over a rounded back.
    c.polygon({{7, 26}, {17, 26}, {18.5, 33}, {6, 33}}, skirt);
    c.shade(line);
    c.roundRect(7, 14, 11, 14, 3.5, cardigan);
    c.ellipse(15, 17, 3.5, 4, cardigan);
    c.shade(line);
    for (int y : {17, 20, 23}) c.dot(8, y, button);
    c.flat();
    // The arm reaching down to the cane.
    c.line(11, 17, 7, 23, 2.6, cardigan);
    c.shade(line);
    c.ellipse(6.5, 23, 1.4, 1.3, skin);
    c.shade(line);
    // A big head: the face, the grey hair set round it, the bun behind.
    c.ellipse(12, 8, 6, 6, skin);
    c.shade(line);
    c.ellipse(14, 5.5, 5.5, 4, hair);
    c.ellipse(17, 8.5, 2.5, 4, hair);
    c.ellipse(19.5, 4.5, 2.4, 2.4, hair);
    c.shade(line);
    c.line(6, 7, 10, 7, 1, specs);
    c.dot(8, 8, kEye);
    c.dot(6, 9, shadowed(skin));  // nose
    c.dot(8, 11, rgb(190, 100, 100));
    c.flat();
    return c.image();
}

// A doe at full gallop, seen from the side as she bolts left: front legs
// stretched forward together, hind legs kicked out behind, head up and the
// white tail raised in alarm.
QImage doe() {
    constexpr QRgb line = rgb(40, 20, 8), coat = rgb(148, 80, 34), leg = rgb(136, 72, 30),
                   belly = rgb(246, 226, 196), hoof = rgb(34, 26, 20), white = rgb(255, 255, 255),
                   ear = rgb(236, 176, 150), nose = rgb(24, 18, 16);
    Canvas c(70, 44);
    // The far legs, a shade darker, just behind the near ones.
    c.line(24, 27, 12, 33, 2.6, shadowed(leg));
    c.line(12, 33, 5, 37, 2.2, shadowed(leg));
    c.line(50, 25, 60, 33, 3, shadowed(leg));
    c.line(60, 33, 67, 35, 2.2, shadowed(leg));
    c.shade(line);
    // Near legs: fore reaching, hind pushing off.
    c.line(26, 27, 15, 35, 2.8, leg);
    c.line(15, 35, 8, 39.5, 2.2, leg);
    c.line(48, 26, 57, 35.5, 3.4, leg);
    c.line(57, 35.5, 65, 39, 2.2, leg);
    c.shade(line);
    c.ellipse(4.5, 37.5, 1.6, 1.3, hoof);
    c.ellipse(7.5, 40, 1.6, 1.3, hoof);
    c.ellipse(67.5, 35.5, 1.6, 1.3, hoof);
    c.ellipse(65.5, 39.5, 1.6, 1.3, hoof);
    c.flat();
    // The body stretched long, the neck reaching up and forward.
    c.ellipse(37, 21, 17, 7.5, coat);
    c.ellipse(49, 20, 7, 7, coat);
    c.polygon({{21, 17}, {28, 15}, {18, 5}, {12, 7}}, coat);
    c.ellipse(12, 8, 6, 4.5, coat);
    c.polygon({{8, 6}, {8, 11.5}, {2, 11}, {2, 8.5}}, coat);
    c.shade(line);
    c.ellipse(36, 26.5, 11, 2, belly);
    c.ellipse(6, 11, 3, 1, belly);
    c.flat();
    // Ears up and back, the white flag of the tail.
    c.ellipse(17, 3.5, 1.8, 3.5, coat);
    c.ellipse(14.5, 3, 1.6, 3.2, shadowed(coat));
    c.shade(line);
    c.ellipse(17, 3.5, 0.8, 2.2, ear);
    c.flat();
    c.ellipse(56.5, 14, 2.4, 3.4, white);
    c.shade(line);
    c.ellipse(2.6, 9.5, 1.3, 1.3, nose);
    c.dot(11, 7, kEye);
    c.dot(11, 8, kEye);
    c.dot(10, 7, kShine);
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
