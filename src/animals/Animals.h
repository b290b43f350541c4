#pragma once
// The species, and putting new animals on the field.
#include <array>
#include <cstddef>
#include <string_view>

#include "behaviours/AI.h"
#include "game/Game.h"

namespace skidpelt {

// One step of a species' behaviour, run once per tick for each live animal of it.
using Mover = void (*)(Game& g, i16 slot);

// Everything about a species. A new species takes a reserved code and fills its
// row here, with its mover (behaviours/) and its art (tools/assetgen).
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

namespace species {
inline constexpr std::string_view kTornOff = "/sounds/tornoff2.wav";
}

// Indexed by species code 0..kSpeciesCodes; 0, 5 and 10..13 have no files.
// The report's texts are the game's own, spellings and missing colons included.
inline constexpr std::array<Species, kSpeciesCodes + 1> kSpecies{{
    {0, "", "", 0, nullptr, 0, 0, "", 0},
    {1, "/graphics/animals/rabbit.gif", species::kTornOff, 1, MoveRabbit, 1, 1, "Rabbits:", 1},
    {2, "/graphics/animals/squirrel.gif", species::kTornOff, 1, MoveSquirrel, 1, 2, "Squrrels:", 1},
    {3, "/graphics/animals/kitty.gif", species::kTornOff, 1, MoveCat, 1, 3, "Cats:", 1},
    {4, "/graphics/animals/opossum.gif", species::kTornOff, 1, MoveOpossum, 1, 4, "Opossums:", 1},
    {5, "", "", 0, nullptr, 1, 6, "Raccoons:", 1},  // no art: its share goes to the dog
    {6, "/graphics/animals/doggie.gif", "/sounds/ddeath.wav", 1, MoveDog, 1, 6, "Dogs:", 1},
    {7, "/graphics/animals/child.gif", species::kTornOff, 2, MoveChild, 2, 7, "Kids:", 2},
    {8, "/graphics/animals/granny.gif", species::kTornOff, 2, MoveGranny, 2, 8, "Old Ladies:", 2},
    {9, "/graphics/animals/doe.gif", species::kTornOff, 2, MoveDoe, 2, 9, "Does", 3},
    {10, "", "", 0, nullptr, 0, 0, "Bucks", 4},  // buck, bear, moose, elephant: reserved
    {11, "", "", 0, nullptr, 0, 0, "Bear", 4},
    {12, "", "", 0, nullptr, 0, 0, "Moose", 4},
    {13, "", "", 0, nullptr, 0, 0, "Elephants", 4},
}};

// How many codes the draw chooses from at a skill: 1 up to this one.
constexpr int drawnCodes(i16 skill) {
    int n = 0;
    for (const Species& s : kSpecies)
        if (s.drawnFromSkill >= 1 && s.drawnFromSkill <= skill) n = s.code;
    return n;
}

// The draw takes codes 1..n, so the drawn codes come first, in the order of the
// skills that add them, and each row is at its own code.
constexpr bool speciesRowsHold() {
    for (std::size_t i = 0; i < kSpecies.size(); ++i) {
        const Species& s = kSpecies[i];
        if (s.code != static_cast<i16>(i)) return false;
        if (i > 1 && s.drawnFromSkill != 0 &&
            (kSpecies[i - 1].drawnFromSkill == 0 || kSpecies[i - 1].drawnFromSkill > s.drawnFromSkill))
            return false;
        if (s.drawnFromSkill != 0 && kSpecies[static_cast<std::size_t>(s.drawnAs)].picture.empty()) return false;
    }
    return true;
}
static_assert(speciesRowsHold());

inline constexpr std::string_view kBloodPicture1 = "/graphics/animals/rabblood.gif";
inline constexpr std::string_view kBloodPicture2 = "/graphics/animals/rabblood2.gif";

void SpawnAnimal(Game& g);
void InitAnimal(Game& g, i16 skill, i16 slot);
i16 RandomX(Game& g);
i16 RandomY(Game& g);

}  // namespace skidpelt
