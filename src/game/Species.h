#pragma once
// What the game knows of each species. The rows themselves are filled in
// behaviours/Species.cpp, each beside the mover it names; the round report,
// the data paths, spawning and the tick read them from here.
#include <array>
#include <string_view>

#include "game/GameState.h"

namespace skidpelt {

class Game;

// One step of a species' behaviour, run once per tick for each live animal of it.
using Mover = void (*)(Game& g, i16 slot);

// Everything about a species. A new species takes a reserved code and fills its
// row, with its mover, and its art (tools/assetgen).
struct Species {
    i16 code = 0;
    std::string_view picture;   // under the program's folder; empty for the reserved codes
    std::string_view hitSound;
    i16 damage = 0;
    Mover move = nullptr;       // null: never moves
    // Its odds: from this skill on its code is drawn, one share as every other
    // (0: never); the share of a code without art goes to `drawnAs`.
    i16 drawnFromSkill = 0;
    i16 drawnAs = 0;
    // Its row of the round report (the rows go by code): the label, and the
    // lowest skill whose report counts it; at lower skills the row is hidden.
    std::string_view reportName;
    i16 reportFromSkill = 0;
};

// Indexed by species code 0..kSpeciesCodes.
extern const std::array<Species, kSpeciesCodes + 1> kSpecies;

// How many codes the draw chooses from at a skill: 1 up to this one.
inline int drawnCodes(i16 skill) {
    int n = 0;
    for (const Species& s : kSpecies)
        if (s.drawnFromSkill >= 1 && s.drawnFromSkill <= skill) n = s.code;
    return n;
}

}  // namespace skidpelt
