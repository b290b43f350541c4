#pragma once
// A car meeting an animal, and animals leaving the field.
#include <array>
#include <cstdint>

#include "game/Game.h"

namespace skidpelt {

// Blood colours 1..6 as RGB; colour 1 sets red only.
struct BloodColour {
    int red, green, blue;  // -1: keep the previous pixel's component
};
extern const std::array<BloodColour, 7> kBloodColours;

bool AnimalHitsCar(Game& g, i16 slot);
void SmiteAnimal(Game& g, i16 slot);
void SplatterCar(Game& g, i16 slot);
void StartSplat(Game& g, i16 slot);
void RemoveAnimal(Game& g, i16 slot);
bool AnimalOffScreen(Game& g, i16 slot);

}  // namespace skidpelt
