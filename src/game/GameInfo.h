#pragma once
// Round flow, the clock, the speed and the status display.
#include <string>

#include "game/Game.h"

namespace skidpelt {

void ShowBanner(Game& g, const std::string& text);
void ApplySpeed(Game& g);

void BeginCountdown(Game& g);
void StartRound(Game& g);
void EndRound(Game& g);
void ShowVictory(Game& g);

void ShowDamage(Game& g);
void SetDamageGaugeMax(Game& g);
void ShowClock(Game& g);
void ShowAnimalsLeft(Game& g);
void ShowObstaclesHit(Game& g);
void ShowScore(Game& g);
void ShowSkill(Game& g);

// Round parameters by round number 1..4.
i16 QuotaFor(i16 skill);

}  // namespace skidpelt
