// The game tick: the heartbeat of a running round.
#include <cmath>

#include "animals/Animals.h"
#include "game/Game.h"
#include "game/Species.h"
#include "obstacles/Obstacles.h"

namespace skidpelt {
namespace {

void runBehaviour(Game& g, i16 slot) {
    // Code 0 while the blood runs; the reserved codes never move.
    const i16 code = g.state.animals[slot].species;
    if (code < 0 || code > kSpeciesCodes) return;
    if (const Mover move = kSpecies[static_cast<std::size_t>(code)].move) move(g, slot);
}

// One frame of a blood animation. Each operation that fails (a picture that
// will not load, a sprite already gone) is skipped on its own.
void bloodFrame(Game& g, int i, const std::string& picture) {
    if (PictureRef pic = g.pictures.get(picture)) {
        if (Sprite* s = g.screen.picAnimals.get(i)) loadPicture(*s, std::move(pic));
    }
    if (Sprite* s = g.screen.picAnimals.get(i)) s->top += g.state.scrollStep;
}

}  // namespace

void Game::Timer1_Timer() {
    GameState& s = state;

    // Lane dashes.
    if (s.speed != 0) {
        const float barTop = screen.statusBarTop();
        for (float& top : screen.dashTops) {
            top += s.scrollStep;
            if (barTop < top) top = std::fabs(top - barTop);
        }
    }

    // Animal spawn, moving or not.
    reseed();
    if (drawRange(rnd(), 10) == 5) SpawnAnimal(*this);

    // Obstacles, only while the car moves.
    if (s.speed != 0) {
        if (drawRange(rnd(), 13) == 5) SpawnObstacle(*this);
        const int highest = screen.picObs.ubound();
        for (int i = 1; i <= highest; ++i) {
            if (!s.obstacles[i].active) continue;
            if (Sprite* sprite = screen.picObs.get(i)) sprite->top += s.scrollStep;
            CheckObstacleHit(*this, static_cast<i16>(i));
            CheckObstacleOffScreen(*this, static_cast<i16>(i));
        }
    }

    // Behaviours, lowest slot first.
    for (int i = 1; i <= kAnimalSlots; ++i)
        if (s.animals[i].active) runBehaviour(*this, static_cast<i16>(i));

    // Blood animations, also while the car stands.
    for (int i = 1; i <= kAnimalSlots; ++i) {
        SplatSlot& splat = s.splats[i];
        if (!splat.active) continue;
        switch (splat.frame) {
            case 1: bloodFrame(*this, i, splat.picture1); break;
            case 2: bloodFrame(*this, i, splat.picture2); break;
            case 3:
                splat.active = false;
                screen.picAnimals.destroy(i);
                s.animals[i].active = false;
                break;
            default: break;
        }
        splat.frame = add16(splat.frame, 1);
    }
}

}  // namespace skidpelt
