// The three cars that come with the game, drawn nose up as they drive, and
// their car files. Their paints are chosen so that every blood colour shows on
// the bonnet, where the blood lands.
#include "Assets.h"
#include "Canvas.h"

namespace assetgen {

namespace {

constexpr QRgb kLine = rgb(18, 18, 22), kTyre = rgb(40, 40, 44), kTread = rgb(70, 70, 76),
               kGlass = rgb(52, 76, 108), kGlint = rgb(150, 196, 228), kLamp = rgb(252, 248, 200),
               kTail = rgb(220, 24, 30), kChrome = rgb(210, 212, 218);

void wheels(Canvas& c, int x, int w, std::initializer_list<int> tops, int h) {
    for (int y : tops) {
        c.roundRect(x, y, w, h, 1.5, kTyre);
        c.roundRect(50 - x - w, y, w, h, 1.5, kTyre);
    }
    c.shade(kLine);
    for (int y : tops)
        for (int t = y + 2; t < y + h - 1; t += 3) c.line(x + 1, t, x + w - 2, t, 1, kTread);
    c.mirrorLayer();
    c.flat();
}

// Light catching the top edge of a pane.
void glint(Canvas& c, double x1, double y1, double x2, double y2) {
    c.line(x1, y1, x2, y2, 1, kGlint);
    c.flat();
}

// The bodywork is drawn whole and shaded as one piece, lit from the top left;
// the details are drawn on the left and mirrored.
QImage hatch() {
    constexpr QRgb paint = rgb(150, 190, 230), roof = rgb(176, 208, 238);
    Canvas c(50, 80);
    wheels(c, 3, 7, {14, 56}, 13);
    c.roundRect(6, 4, 38, 72, 10, paint);
    c.rect(4, 27, 42, 3, paint);  // door mirrors
    c.shade(kLine);
    c.line(12, 9, 16, 20, 1, shadowed(paint));  // bonnet crease
    c.ellipse(12, 7.5, 3, 2, kLamp);
    c.mirrorLayer();
    c.flat();
    c.polygon({{10, 23}, {40, 23}, {37, 32}, {13, 32}}, kGlass);
    c.shade(kLine);
    glint(c, 12, 24, 18, 24);
    c.roundRect(11, 32, 28, 26, 3, roof);
    c.shade(kLine);
    c.polygon({{12, 58}, {38, 58}, {39, 66}, {11, 66}}, kGlass);  // hatch window
    c.shade(kLine);
    c.rect(8, 72, 6, 2, kTail);
    c.rect(8, 35, 2, 18, kGlass);  // side windows
    c.mirrorLayer();
    c.flat();
    return c.image();
}

// Red, with the white racing nose of its class, so that what it hits shows:
// split by a red pinstripe into the twin stripes that run on to the tail, with
// a black grille, round lamps and bonnet vents, so that it reads as a nose.
QImage stinger() {
    constexpr QRgb paint = rgb(214, 28, 34), nose = rgb(244, 240, 232), wing = rgb(36, 36, 40),
                   grille = rgb(30, 30, 34), mesh = rgb(86, 86, 94);
    Canvas c(50, 80);
    wheels(c, 2, 8, {12, 55}, 14);
    // Wide hips over the wheels, a narrow waist and a long nose.
    c.roundRect(7, 2, 36, 75, 14, paint);
    c.ellipse(9, 20, 5, 10, paint);
    c.ellipse(41, 20, 5, 10, paint);
    c.ellipse(9, 62, 6, 11, paint);
    c.ellipse(41, 62, 6, 11, paint);
    c.shade(kLine);
    c.roundRect(7, 2, 36, 20, 12, nose);
    c.rect(7, 12, 36, 5, nose);
    c.ellipse(9, 15, 3, 3, nose);
    c.ellipse(41, 15, 3, 3, nose);
    c.polygon({{7, 16}, {43, 16}, {25, 27}}, nose);
    c.shade(kLine);
    c.rect(4, 73, 42, 5, wing);  // rear wing
    c.shade(kLine);
    // The twin stripes run on from the nose over the roof to the tail.
    c.rect(19, 24, 5, 52, nose);
    c.rect(26, 24, 5, 52, nose);
    c.flat();
    c.rect(24, 2, 2, 25, paint);  // the pinstripe between them
    c.flat();
    // The grille's mouth and the vents behind it, dark against the white.
    c.roundRect(16, 3, 18, 4, 1.5, grille);
    c.shade(kLine);
    for (int x = 17; x < 34; x += 2) c.dot(x, 5, mesh);
    c.rect(16, 11, 5, 1, grille);
    c.rect(16, 13, 5, 1, grille);
    c.mirrorLayer();
    c.flat();
    c.ellipse(12, 7, 2.6, 2.2, kLamp);
    c.mirrorLayer();
    c.shade(kLine);
    c.polygon({{12, 30}, {38, 30}, {36, 38}, {14, 38}}, kGlass);
    c.shade(kLine);
    glint(c, 14, 31, 20, 31);
    c.roundRect(14, 38, 22, 14, 3, paint);
    c.shade(kLine);
    c.rect(19, 38, 5, 14, nose);
    c.rect(26, 38, 5, 14, nose);
    c.flat();
    c.polygon({{14, 52}, {36, 52}, {34, 57}, {16, 57}}, kGlass);
    c.shade(kLine);
    c.rect(10, 70, 6, 2, kTail);
    c.mirrorLayer();
    c.flat();
    return c.image();
}

QImage hauler() {
    constexpr QRgb paint = rgb(232, 176, 32), bed = rgb(92, 70, 50), plank = rgb(70, 52, 36),
                   amber = rgb(255, 150, 30);
    Canvas c(50, 80);
    wheels(c, 2, 8, {8, 52, 64}, 12);
    c.rect(5, 1, 40, 4, kChrome);  // bumper
    c.shade(kLine);
    c.roundRect(5, 3, 40, 36, 4, paint);
    c.rect(3, 24, 44, 4, kChrome);  // mirrors
    c.shade(kLine);
    for (int x = 16; x <= 24; x += 4) c.line(x, 5, x, 11, 1, shadowed(paint));  // grille lines in the bonnet
    c.rect(7, 5, 5, 3, kLamp);
    c.mirrorLayer();
    c.flat();
    c.polygon({{8, 16}, {42, 16}, {41, 22}, {9, 22}}, kGlass);
    c.shade(kLine);
    glint(c, 10, 17, 17, 17);
    c.rect(9, 22, 32, 15, paint);
    c.shade(kLine);
    c.rect(12, 23, 3, 2, amber);  // roof lights
    c.rect(18, 23, 3, 2, amber);
    c.mirrorLayer();
    c.flat();
    // The load bed: boards between high steel sides.
    c.rect(5, 40, 40, 38, shadowed(paint));
    c.shade(kLine);
    c.rect(8, 42, 34, 33, bed);
    c.shade(kLine);
    for (int x = 12; x < 25; x += 5) c.line(x, 42, x, 74, 1, plank);
    c.rect(7, 76, 6, 2, kTail);
    c.mirrorLayer();
    c.flat();
    return c.image();
}

}  // namespace

std::vector<SampleCar> sampleCars() {
    using skidpelt::carfiles::CarRecord;
    return {
        {{"hatch.gif", hatch()}, "hatch.cfo",
         CarRecord{"Bluebird Hatchback", "hatch.gif",
                   "The all-rounder: brisk, stops in good time, takes a fair beating. Our test driver won 46% of 50 games, reaching round 3.3.",
                   11, 22, 3, 680}},
        {{"stinger.gif", stinger()}, "stinger.cfo",
         CarRecord{"Stinger GT", "stinger.gif",
                   "Quick off the line and keeps its speed, but folds first. Our test driver won 30% of 50 games with it, reaching round 3.5.",
                   24, 14, 1, 645}},
        {{"hauler.gif", hauler()}, "hauler.cfo",
         CarRecord{"Hauler Pickup", "hauler.gif",
                   "Slow to wind up, loses speed fast, brakes hard, takes the most. Our test driver won 32% of 50 games, reaching round 3.5.",
                   5, 40, 6, 740}},
    };
}

}  // namespace assetgen
