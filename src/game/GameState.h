#pragma once
// All the game's shared data, one instance for the whole run.
#include <array>
#include <string>

#include "game/Numeric.h"

namespace skidpelt {

inline constexpr int kAnimalSlots = 15;
inline constexpr int kObstacleSlots = 10;
inline constexpr int kSpeciesCodes = 13;

inline bool validAnimalSlot(int slot) { return slot >= 1 && slot <= kAnimalSlots; }
inline bool validObstacleSlot(int slot) { return slot >= 1 && slot <= kObstacleSlots; }

struct AnimalSlot {
    std::string picture;
    bool active = false;
    i16 level = 0;
    std::string hitSound;
    i16 species = 0;
    std::string bloodPicture1;
    std::string bloodPicture2;
    i16 damage = 0;
};

struct SplatSlot {
    bool active = false;
    std::string picture1;
    std::string picture2;
    i16 frame = 0;
};

struct ObstacleSlot {
    i16 kind = 0;
    i16 damage = 0;
    bool active = false;
    std::string picture;
};

struct GameState {
    i16 skill = 0;
    i16 animalsLeft = 0;
    i16 animalsRequired = 0;
    i16 score = 0;
    i16 timeBonus = 0;
    i16 carDamage = 0;
    i16 obstaclesHit = 0;
    i16 clockMinutes = 0;
    i16 clockSeconds = 0;
    i16 timeLimitMinutes = 0;
    i16 countdownStep = 0;
    i16 speed = 0;
    i16 scrollStep = 0;
    bool accelerating = false;
    bool paused = false;
    bool soundOn = false;
    bool musicOn = false;
    bool roundStarted = false;
    std::string midiPath;
    bool outOfTime = false;
    bool roundWon = false;
    bool wrecked = false;

    // The car values, filled from a car file (texts as their raw Windows-1252 bytes).
    std::string carName;
    std::string carPicture;
    std::string carComments;
    i16 carAccel = 0;
    i16 carBraking = 0;
    i16 carCoasting = 0;
    i16 carDamageLimit = 0;
    // The folder of the car file that gave carPicture: the picture is looked up there.
    std::string carFolder;

    // Indexed from 1 as the game counts them; element 0 is never used.
    std::array<AnimalSlot, kAnimalSlots + 1> animals{};
    std::array<SplatSlot, kAnimalSlots + 1> splats{};
    std::array<ObstacleSlot, kObstacleSlots + 1> obstacles{};
    std::array<i16, kSpeciesCodes + 1> smiteCounts{};  // by species code
};

}  // namespace skidpelt
