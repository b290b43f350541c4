#include "animals/Smite.h"

#include "game/GameInfo.h"

namespace skidpelt {

const std::array<BloodColour, 7> kBloodColours{{
    {0, 0, 0},  // unused
    {255, -1, -1},
    {128, 37, 34},
    {143, 18, 8},
    {155, 6, 6},
    {109, 7, 7},
    {226, 91, 18},
}};

bool AnimalHitsCar(Game& g, i16 slot) {
    const Sprite* a = g.screen.picAnimals.get(slot);
    if (!a) return false;
    const CarSprite& car = g.screen.car;
    const float aL = a->left, aT = a->top, aW = a->width, aH = a->height;
    const float cL = car.left, cT = car.top, cW = car.width;
    const float aR = aL + aW, aB = aT + aH, cR = cL + cW;
    // Vertically, only the car's top edge counts: the animal's bottom must have reached it.
    if (!(aB >= cT)) return false;
    const bool leftEdgeOver = cL <= aL && aL <= cR;
    const bool rightEdgeOver = cL <= aR && aR <= cR;
    // A car from 100 to 200 and an animal from 50 to 250 overlap though neither animal edge lies
    // over the car.
    const bool spansCar = aW > cW && aL < cL && aR >= cR;
    return leftEdgeOver || rightEdgeOver || spansCar;
}

void SmiteAnimal(Game& g, i16 slot) {
    if (!validAnimalSlot(slot)) return;
    GameState& st = g.state;
    AnimalSlot& a = st.animals[slot];
    if (st.soundOn) g.platform.playSound(a.hitSound);

    const int points = a.level == 2 ? 10 : a.level == 1 ? 5 : 0;
    st.score = add16(st.score, points);
    st.animalsLeft = sub16(st.animalsLeft, 1);
    if (a.species >= 0 && a.species < static_cast<int>(st.smiteCounts.size()))
        st.smiteCounts[a.species] = add16(st.smiteCounts[a.species], 1);
    st.carDamage = add16(st.carDamage, a.damage);

    const auto endedBefore = g.roundsEnded;
    ShowDamage(g);  // may end the round: a wreck
    ShowScore(g);
    ShowAnimalsLeft(g);
    SplatterCar(g, slot);
    StartSplat(g, slot);
    if (g.roundsEnded != endedBefore) {
        // The round took the body with it; blood left running would land on
        // whatever animal takes the slot next.
        if (!a.active) st.splats[slot].active = false;
        return;
    }
    if (st.animalsLeft == 0) EndRound(g);
}

void SplatterCar(Game& g, i16 slot) {
    if (!validAnimalSlot(slot)) return;
    CarSprite& car = g.screen.car;
    const int n = g.state.animals[slot].level * 7;
    int red = 0, green = 0, blue = 0;
    for (int i = 0; i < n; ++i) {
        g.reseed();
        const int x = floor16(g.rnd() * static_cast<float>(car.surfaceWidth));
        // Blood lands on the bonnet only: the top fifth.
        const int y = floor16(g.rnd() * (static_cast<float>(car.surfaceHeight) / 5.0f));
        const BloodColour& c = kBloodColours[drawRange(g.rnd(), 6)];
        if (c.red >= 0) red = c.red;
        if (c.green >= 0) green = c.green;
        if (c.blue >= 0) blue = c.blue;
        // Background around the car stays clean.
        if (car.pixel(x, y) != (car.backColour & 0xFFFFFFu))
            car.setPixel(x, y, static_cast<std::uint32_t>((red << 16) | (green << 8) | blue));
    }
}

void StartSplat(Game& g, i16 slot) {
    if (!validAnimalSlot(slot)) return;
    AnimalSlot& a = g.state.animals[slot];
    a.species = 0;
    SplatSlot& s = g.state.splats[slot];
    s.active = true;
    s.picture1 = a.bloodPicture1;
    s.picture2 = a.bloodPicture2;
    s.frame = 1;
}

void RemoveAnimal(Game& g, i16 slot) {
    if (!validAnimalSlot(slot)) return;
    g.screen.picAnimals.destroy(slot);
    g.state.animals[slot].active = false;
}

bool AnimalOffScreen(Game& g, i16 slot) {
    const Sprite* a = g.screen.picAnimals.get(slot);
    if (!a) return true;  // nothing left to show
    // The right and upper sides do not count, because animals enter there and then move left and
    // down.
    return a->left + a->width <= 0.0f || a->top > g.screen.statusBarTop();
}

}  // namespace skidpelt
