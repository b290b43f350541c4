#pragma once
// Each species' step, named by its row in Species.cpp.
#include "game/Game.h"

namespace skidpelt {

void MoveRabbit(Game& g, i16 slot);
void MoveSquirrel(Game& g, i16 slot);
void MoveCat(Game& g, i16 slot);
void MoveOpossum(Game& g, i16 slot);
void MoveDog(Game& g, i16 slot);
void MoveChild(Game& g, i16 slot);
void MoveGranny(Game& g, i16 slot);
void MoveDoe(Game& g, i16 slot);

// The car's path test shared by rabbit, opossum, dog, squirrel and cat.
bool InCarPath(const Game& g, i16 slot);

}  // namespace skidpelt
