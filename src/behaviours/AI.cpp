#include "behaviours/AI.h"

#include "animals/FieldHelpers.h"
#include "animals/Smite.h"

namespace skidpelt {

namespace {

constexpr float kLeap = 325;
constexpr float kPathLead = 100;  // how far above the car an animal starts to notice it

// A slot whose sprite has gone cannot move; free it so the field stays consistent.
Sprite* liveSprite(Game& g, i16 slot) {
    if (!field::validAnimalSlot(slot)) return nullptr;
    Sprite* s = g.screen.picAnimals.get(slot);
    if (!s) g.state.animals[slot].active = false;
    return s;
}

// Steps 3 to 5 of every behaviour but the squirrel's.
void finishStep(Game& g, i16 slot, Sprite& s, int step) {
    s.left = s.left - static_cast<float>(step);
    if (g.state.speed != 0) {
        s.top = s.top + static_cast<float>(g.state.scrollStep);
        if (AnimalHitsCar(g, slot)) {
            SmiteAnimal(g, slot);
            return;
        }
    }
    if (AnimalOffScreen(g, slot)) RemoveAnimal(g, slot);
}

// Step unless the car is coming straight at it: then stand still.
int stepOrFreeze(Game& g, i16 slot, int range) {
    if (InCarPath(g, slot)) return 0;
    return drawRange(g.rnd(), range);
}

// Squirrels and cats jump a fixed distance either way when the car bears down.
int leapOrStep(Game& g, i16 slot, Sprite& s) {
    if (InCarPath(g, slot)) {
        if (drawRange(g.rnd(), 2) == 1)
            s.left = s.left - kLeap;
        else
            s.left = s.left + kLeap;
        return 0;
    }
    return drawRange(g.rnd(), 300);
}

void simpleMover(Game& g, i16 slot, int range, bool watchesCar) {
    Sprite* s = liveSprite(g, slot);
    if (!s) return;
    g.reseed();
    const int step = watchesCar ? stepOrFreeze(g, slot, range) : drawRange(g.rnd(), range);
    finishStep(g, slot, *s, step);
}

}  // namespace

bool InCarPath(const Game& g, i16 slot) {
    const Sprite* a = g.screen.picAnimals.get(slot);
    if (!a) return false;
    const CarSprite& car = g.screen.car;
    const float bottomLead = a->top + a->height + kPathLead;
    const float right = a->left + a->width;
    const float carRight = car.left + car.width;
    return bottomLead >= car.top && a->left >= car.left && right <= carRight;
}

void MoveRabbit(Game& g, i16 slot) { simpleMover(g, slot, 250, true); }
void MoveOpossum(Game& g, i16 slot) { simpleMover(g, slot, 100, true); }
void MoveDog(Game& g, i16 slot) { simpleMover(g, slot, 375, true); }
void MoveChild(Game& g, i16 slot) { simpleMover(g, slot, 200, false); }
void MoveGranny(Game& g, i16 slot) { simpleMover(g, slot, 100, false); }

void MoveCat(Game& g, i16 slot) {
    Sprite* s = liveSprite(g, slot);
    if (!s) return;
    g.reseed();
    const int step = leapOrStep(g, slot, *s);
    finishStep(g, slot, *s, step);
}

void MoveSquirrel(Game& g, i16 slot) {
    Sprite* s = liveSprite(g, slot);
    if (!s) return;
    g.reseed();
    const int step = leapOrStep(g, slot, *s);
    // Squirrels dart: three ticks running, three ticks still.
    i16& pace = g.squirrelPace[slot];
    pace = add16(pace, 1);
    if (pace <= 3)
        s->left = s->left - static_cast<float>(step);
    else if (pace >= 6)
        pace = 0;
    if (g.state.speed == 0) return;
    s->top = s->top + static_cast<float>(g.state.scrollStep);
    if (AnimalHitsCar(g, slot))
        SmiteAnimal(g, slot);
    else if (AnimalOffScreen(g, slot))
        RemoveAnimal(g, slot);
}

void MoveDoe(Game& g, i16 slot) {
    Sprite* s = liveSprite(g, slot);
    if (!s) return;
    const CarSprite& car = g.screen.car;
    const float carLeft = car.left;
    const float carRight = car.left + car.width;
    g.reseed();
    int step;
    if (s->top + s->height + kPathLead >= car.top && s->left + s->width <= carRight)
        step = 0;
    else if (s->left >= carLeft)
        step = 100;
    else
        step = drawRange(g.rnd(), 375);
    finishStep(g, slot, *s, step);
}

}  // namespace skidpelt
