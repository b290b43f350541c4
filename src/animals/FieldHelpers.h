#pragma once
// Small helpers shared by the animals, their behaviours and the cones.
#include <cmath>
#include <string>

#include "game/Game.h"

namespace skidpelt::field {

// Int() of a float for 16-bit game values: rounds down, saturates, NaN is 0.
inline i16 floor16(float v) {
    if (!(v == v)) return 0;
    const double f = std::floor(static_cast<double>(v));
    if (f >= 32767.0) return 32767;
    if (f <= -32768.0) return -32768;
    return static_cast<i16>(f);
}

// Puts a picture on a sprite, which takes the picture's size. False when the
// file could not be read; the first failure of each path is reported.
inline bool loadSpritePicture(Game& g, Sprite& s, const std::string& path) {
    // The cache never retries a failed file, so a failure that read a file is the first one.
    if (path.empty()) return false;
    const std::size_t before = g.pictures.filesRead();
    PictureRef pic = g.pictures.get(path);
    if (!pic) {
        if (g.pictures.filesRead() != before) g.platform.warn("skidpelt: cannot load picture " + path);
        return false;
    }
    loadPicture(s, std::move(pic));
    return true;
}

inline bool validAnimalSlot(int slot) { return slot >= 1 && slot <= kAnimalSlots; }
inline bool validObstacleSlot(int slot) { return slot >= 1 && slot <= kObstacleSlots; }

}  // namespace skidpelt::field
