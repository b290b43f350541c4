#pragma once
// Traffic cones.
#include "game/Game.h"

namespace skidpelt {

void SpawnObstacle(Game& g);
void InitObstacle(Game& g, i16 slot);
i16 RandomObstacleX(Game& g);
void CheckObstacleHit(Game& g, i16 slot);
void CheckObstacleOffScreen(Game& g, i16 slot);
void HitObstacle(Game& g, i16 slot);
void RemoveObstacle(Game& g, i16 slot);

}  // namespace skidpelt
