#pragma once
// The species, and putting new animals on the field.
#include <array>
#include <string_view>

#include "game/Game.h"

namespace skidpelt {

struct Species {
    i16 code = 0;
    std::string_view picture;   // under the program's folder; empty for the reserved codes
    std::string_view hitSound;
    i16 damage = 0;
};

// Indexed by species code 0..13; 0, 5 and 10..13 have no files.
extern const std::array<Species, kSpeciesCodes + 1> kSpecies;
inline constexpr std::string_view kBloodPicture1 = "/graphics/animals/rabblood.gif";
inline constexpr std::string_view kBloodPicture2 = "/graphics/animals/rabblood2.gif";

void SpawnAnimal(Game& g);
void InitAnimal(Game& g, i16 skill, i16 slot);
i16 RandomX(Game& g);
i16 RandomY(Game& g);

}  // namespace skidpelt
