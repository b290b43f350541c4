#pragma once
// A round's field kept full for timing the game tick: every slot taken, every
// position put back after each tick so nothing leaves, nothing spawns and
// nothing is hit. For the desktop's benchmarks and the web edition's alike.
#include <array>

#include "game/Game.h"
#include "game/GameInfo.h"
#include "support/FakePlatform.h"

namespace skidpelt::test {

struct FullField {
    Harness h;
    struct Saved { float left, top; };
    std::array<Saved, 16> animals{}, cones{};
    bool withBlood;

    explicit FullField(bool blood) : withBlood(blood) {
        Game& g = h.game;
        g.Form_Load();
        g.state.carPicture = "car.gif";
        g.state.carDamageLimit = 30000;
        g.state.skill = 2;  // every species
        StartRound(g);
        g.state.speed = 60;
        ApplySpeed(g);
        g.screen.car.left = 990;  // far left, away from the field below
        const i16 species[] = {1, 2, 3, 4, 6, 7, 8, 9, 1, 2, 3, 4, 6, 9, 6};
        for (int i = 1; i <= 15; ++i) {
            AnimalSlot& a = g.state.animals[i];
            a.active = true;
            a.species = species[i - 1];
            a.level = 2;
            a.damage = 1;
            a.picture = g.paths.animalPicture[a.species];
            a.bloodPicture1 = g.paths.bloodPicture1;
            a.bloodPicture2 = g.paths.bloodPicture2;
            g.screen.picAnimals.create(i);
            Sprite& s = *g.screen.picAnimals.get(i);
            loadPicture(s, g.pictures.get(a.picture));
            s.left = 5200 + 180.0f * static_cast<float>(i % 8);
            s.top = 1300 + 250.0f * static_cast<float>(i);
            s.visible = true;
            animals[i] = {s.left, s.top};
        }
        for (int i = 1; i <= 10; ++i) {
            ObstacleSlot& o = g.state.obstacles[i];
            o = {1, 3, true, g.paths.cone};
            o.picture.reserve(128);
            g.screen.picObs.create(i);
            Sprite& s = *g.screen.picObs.get(i);
            loadPicture(s, g.pictures.get(o.picture));
            s.left = 6000 + 200.0f * static_cast<float>(i);
            s.top = 1300 + 300.0f * static_cast<float>(i);
            s.visible = true;
            cones[i] = {s.left, s.top};
        }
        g.pictures.get(g.paths.bloodPicture1);
        g.pictures.get(g.paths.bloodPicture2);
    }

    void restore() {
        Game& g = h.game;
        for (int i = 1; i <= 15; ++i) {
            Sprite& s = *g.screen.picAnimals.get(i);
            s.left = animals[i].left;
            s.top = animals[i].top;
            if (withBlood) {
                g.state.splats[i].active = true;
                g.state.splats[i].frame = static_cast<i16>(1 + (i % 2));
            }
        }
        for (int i = 1; i <= 10; ++i) {
            Sprite& s = *g.screen.picObs.get(i);
            s.left = cones[i].left;
            s.top = cones[i].top;
        }
    }
};

}  // namespace skidpelt::test
