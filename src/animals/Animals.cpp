#include "animals/Animals.h"

#include <algorithm>

#include "game/Species.h"

namespace skidpelt {

void InitAnimal(Game& g, i16 skill, i16 slot) {
    if (!validAnimalSlot(slot)) return;
    // Before the first round the skill may still be 0; such animals play as skill 1.
    if (skill < 1) skill = 1;
    g.reseed();
    const i16 drawn = static_cast<i16>(drawRange(g.rnd(), drawnCodes(skill)));
    const i16 code = kSpecies[static_cast<std::size_t>(drawn)].drawnAs;

    AnimalSlot& a = g.state.animals[slot];
    a.damage = kSpecies[code].damage;
    a.picture = g.paths.animalPicture[code];
    a.species = code;
    a.level = std::min<i16>(skill, 2);  // the higher skills play as 2
    a.hitSound = g.paths.hitSound[code];
    a.active = true;
    a.bloodPicture1 = g.paths.bloodPicture1;
    a.bloodPicture2 = g.paths.bloodPicture2;
}

i16 RandomX(Game& g) {
    g.reseed();
    const float w = g.platform.windowMetrics().outerWidth;
    return add16(floor16(g.rnd() * w), 1);
}

i16 RandomY(Game& g) {
    g.reseed();
    const float h = g.platform.windowMetrics().outerHeight;
    return floor16(g.rnd() * h);
}

void SpawnAnimal(Game& g) {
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
        const int coin = floor16(g.rnd() * 2.0f);
        if (coin == 1)
            x = g.platform.windowMetrics().outerWidth;
        else
            y = g.platform.windowMetrics().screenTop;
    }

    Sprite& s = *sprites.get(slot);
    s.top = y;
    s.left = x;
    if (!loadSpritePicture(g, s, g.state.animals[slot].picture)) {
        sprites.destroy(slot);
        g.state.animals[slot].active = false;
        return;
    }
    s.enabled = true;
    s.visible = true;
    g.screen.bringToFront(s);
}

}  // namespace skidpelt
