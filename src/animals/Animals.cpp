/*
 * Puts new animals on the field and holds the table of what each species looks, sounds and costs
 * like. SpawnAnimal takes the lowest free slot, creates its sprite, lets InitAnimal draw a species
 * and fill the slot, then places and shows the sprite. The slot number ties the game state to the
 * sprite, so both are set up together and both released on failure. Each random draw follows a
 * call to reseed.
 */
#include "animals/Animals.h"

#include "animals/FieldHelpers.h"

namespace skidpelt {

namespace {
constexpr std::string_view kTornOff = "/sounds/tornoff2.wav";
}

// A row's place must equal its code, because InitAnimal indexes by it; the reserved rows keep the
// others in position.
const std::array<Species, kSpeciesCodes + 1> kSpecies{{
    {0, "", "", 0},
    {1, "/graphics/animals/rabbit.gif", kTornOff, 1},
    {2, "/graphics/animals/squirrel.gif", kTornOff, 1},
    {3, "/graphics/animals/kitty.gif", kTornOff, 1},
    {4, "/graphics/animals/opossum.gif", kTornOff, 1},
    {5, "", "", 0},  // raccoon: reserved
    {6, "/graphics/animals/doggie.gif", "/sounds/ddeath.wav", 1},
    {7, "/graphics/animals/child.gif", kTornOff, 2},
    {8, "/graphics/animals/granny.gif", kTornOff, 2},
    {9, "/graphics/animals/doe.gif", kTornOff, 2},
    {10, "", "", 0},  // buck, bear, moose, elephant: reserved
    {11, "", "", 0},
    {12, "", "", 0},
    {13, "", "", 0},
}};

void InitAnimal(Game& g, i16 skill, i16 slot) {
    if (!field::validAnimalSlot(slot)) return;
    if (skill > 2) skill = 2;
    // Before the first round the skill may still be 0; such animals play as skill 1.
    if (skill < 1) skill = 1;
    g.reseed();
    i16 code = static_cast<i16>(drawRange(g.rnd(), skill == 1 ? 6 : 9));
    if (code == 5) code = 6;  // no raccoon art: its share goes to the dog

    AnimalSlot& a = g.state.animals[slot];
    a.damage = kSpecies[code].damage;
    a.picture = g.paths.animalPicture[code];
    a.species = code;
    a.level = skill;
    a.hitSound = g.paths.hitSound[code];
    // The slot counts as taken before its picture has been read, so SpawnAnimal must free it again
    // if loading fails.
    a.active = true;
    a.bloodPicture1 = g.paths.bloodPicture1;
    a.bloodPicture2 = g.paths.bloodPicture2;
}

i16 RandomX(Game& g) {
    g.reseed();
    const float w = g.platform.windowMetrics().outerWidth;
    // A draw of 0.5 in a window 800 wide gives 401.
    return add16(field::floor16(g.rnd() * w), 1);
}

i16 RandomY(Game& g) {
    g.reseed();
    const float h = g.platform.windowMetrics().outerHeight;
    return field::floor16(g.rnd() * h);
}

void SpawnAnimal(Game& g) {
    // Slots count from 1, so 0 can mean that none is free.
    int slot = 0;
    for (int i = 1; i <= kAnimalSlots; ++i)
        if (!g.state.animals[i].active) {
            slot = i;
            break;
        }
    if (slot == 0) return;

    auto& sprites = g.screen.picAnimals;
    sprites.destroy(slot);  // a free slot owns no sprite; never inherit a stale one
    sprites.create(slot);
    InitAnimal(g, g.state.skill, static_cast<i16>(slot));

    float x = RandomX(g);
    float y = RandomY(g);
    if (y > g.screen.frameBottom()) {
        g.reseed();
        // A draw of 0.7 gives 1 and moves the animal to the right edge; 0.3 gives 0 and moves it
        // to the top.
        const int coin = field::floor16(g.rnd() * 2.0f);
        if (coin == 1)
            x = g.platform.windowMetrics().outerWidth;
        else
            y = g.platform.windowMetrics().screenTop;
    }

    Sprite& s = *sprites.get(slot);
    s.top = y;
    s.left = x;
    if (!field::loadSpritePicture(g, s, g.state.animals[slot].picture)) {
        sprites.destroy(slot);
        g.state.animals[slot].active = false;
        return;
    }
    s.enabled = true;
    s.visible = true;
    g.screen.bringToFront(s);
}

}  // namespace skidpelt
