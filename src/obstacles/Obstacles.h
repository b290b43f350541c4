/*
 * Declares the steps of a cone's life, from spawn to removal; SpawnObstacle picks its own slot,
 * the others that need one take it.
 */
#pragma once
// Traffic cones.
#include <string_view>

#include "game/Game.h"

namespace skidpelt {

inline constexpr std::string_view kConePicture = "/graphics/obs/cone.gif";

void SpawnObstacle(Game& g);
void InitObstacle(Game& g, i16 slot);
i16 RandomObstacleX(Game& g);
void CheckObstacleHit(Game& g, i16 slot);
void CheckObstacleOffScreen(Game& g, i16 slot);
void HitObstacle(Game& g, i16 slot);
void RemoveObstacle(Game& g, i16 slot);

}  // namespace skidpelt
