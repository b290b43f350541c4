/*
 * Builds a game on a test harness and sets single animals or cones at chosen coordinates. The
 * constructor fixes the car's rectangle and raises the damage limit and the quota, so one hit ends
 * nothing unless a test lowers them. Both placing helpers fill the game's slot and then make a
 * sprite at the same index, since the two are separate records that must agree.
 */
#pragma once
// Puts animals and cones exactly where a test wants them, bypassing the draws.
#include <gtest/gtest.h>

#include "support/FakePlatform.h"

namespace skidpelt::test {

struct FieldTest : ::testing::Test {
    Harness h;
    Game& g = h.game;
    CarSprite& car = h.game.screen.car;

    FieldTest() {
        // A sturdy car, so that no hit in these tests wrecks it by accident.
        g.state.carDamageLimit = 30000;
        g.state.animalsLeft = 100;
        car.left = 4995;
        car.top = 6345;
        car.width = 750;
        car.height = 1200;
    }

    Sprite& placeAnimal(int slot, i16 species, float left, float top, float width = 450, float height = 300,
                        i16 level = 1) {
        AnimalSlot& a = g.state.animals[slot];
        a.active = true;
        a.species = species;
        a.level = level;
        // Codes from 7 up cost the car 2 and lower ones 1, the same figures the spawn tests expect
        // from the species table.
        a.damage = species >= 7 ? 2 : 1;
        a.picture = g.paths.animalPicture[species];
        a.hitSound = g.paths.hitSound[species];
        a.bloodPicture1 = g.paths.bloodPicture1;
        a.bloodPicture2 = g.paths.bloodPicture2;
        // Destroy comes before create so that a test can place into the same slot again and again,
        // as the loops over cases do.
        g.screen.picAnimals.destroy(slot);
        g.screen.picAnimals.create(slot);
        Sprite& s = *g.screen.picAnimals.get(slot);
        s.left = left;
        s.top = top;
        s.width = width;
        s.height = height;
        s.visible = true;
        return s;
    }

    Sprite& placeCone(int slot, float left, float top, float width = 300, float height = 360) {
        ObstacleSlot& o = g.state.obstacles[slot];
        o.active = true;
        o.kind = 1;
        o.damage = 3;
        o.picture = g.paths.cone;
        g.screen.picObs.destroy(slot);
        g.screen.picObs.create(slot);
        Sprite& s = *g.screen.picObs.get(slot);
        s.left = left;
        s.top = top;
        s.width = width;
        s.height = height;
        s.visible = true;
        return s;
    }

    float carRight() const { return car.left + car.width; }
};

}  // namespace skidpelt::test
