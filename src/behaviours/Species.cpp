// Each species: how it moves, and its row, which names the mover.
#include "game/Species.h"

#include <cstddef>

#include "animals/Smite.h"
#include "behaviours/Movers.h"

namespace skidpelt {

namespace {

constexpr float kLeap = 325;
constexpr float kPathLead = 100;  // how far above the car an animal starts to notice it

// A slot whose sprite has gone cannot move; free it so the field stays consistent.
Sprite* liveSprite(Game& g, i16 slot) {
    if (!validAnimalSlot(slot)) return nullptr;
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

namespace {

constexpr std::string_view kTornOff = "/sounds/tornoff2.wav";

// The draw takes codes 1..n, so the drawn codes come first, in the order of the
// skills that add them, and each row is at its own code.
constexpr bool rowsHold(const std::array<Species, kSpeciesCodes + 1>& rows) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Species& s = rows[i];
        if (s.code != static_cast<i16>(i)) return false;
        if (i > 1 && s.drawnFromSkill != 0 &&
            (rows[i - 1].drawnFromSkill == 0 || rows[i - 1].drawnFromSkill > s.drawnFromSkill))
            return false;
        if (s.drawnFromSkill != 0 && rows[static_cast<std::size_t>(s.drawnAs)].picture.empty()) return false;
    }
    return true;
}

}  // namespace

// 0, 5 and 10..13 have no files. The report's texts are the game's own,
// spellings and missing colons included.
constexpr std::array<Species, kSpeciesCodes + 1> kSpecies{{
    {0, "", "", 0, nullptr, 0, 0, "", 0},
    {1, "/graphics/animals/rabbit.gif", kTornOff, 1, MoveRabbit, 1, 1, "Rabbits:", 1},
    {2, "/graphics/animals/squirrel.gif", kTornOff, 1, MoveSquirrel, 1, 2, "Squrrels:", 1},
    {3, "/graphics/animals/kitty.gif", kTornOff, 1, MoveCat, 1, 3, "Cats:", 1},
    {4, "/graphics/animals/opossum.gif", kTornOff, 1, MoveOpossum, 1, 4, "Opossums:", 1},
    {5, "", "", 0, nullptr, 1, 6, "Raccoons:", 1},  // no art: its share goes to the dog
    {6, "/graphics/animals/doggie.gif", "/sounds/ddeath.wav", 1, MoveDog, 1, 6, "Dogs:", 1},
    {7, "/graphics/animals/child.gif", kTornOff, 2, MoveChild, 2, 7, "Kids:", 2},
    {8, "/graphics/animals/granny.gif", kTornOff, 2, MoveGranny, 2, 8, "Old Ladies:", 2},
    {9, "/graphics/animals/doe.gif", kTornOff, 2, MoveDoe, 2, 9, "Does", 3},
    {10, "", "", 0, nullptr, 0, 0, "Bucks", 4},  // buck, bear, moose, elephant: reserved
    {11, "", "", 0, nullptr, 0, 0, "Bear", 4},
    {12, "", "", 0, nullptr, 0, 0, "Moose", 4},
    {13, "", "", 0, nullptr, 0, 0, "Elephants", 4},
}};
static_assert(rowsHold(kSpecies));

}  // namespace skidpelt
