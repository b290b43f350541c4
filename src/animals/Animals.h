#pragma once
// Putting new animals on the field.
#include "game/Game.h"

namespace skidpelt {

void SpawnAnimal(Game& g);
void InitAnimal(Game& g, i16 skill, i16 slot);
i16 RandomX(Game& g);
i16 RandomY(Game& g);

}  // namespace skidpelt
