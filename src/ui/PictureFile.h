#pragma once
// Every picture the game shows is read here: only a regular file, opened
// without blocking, of a bounded size, and decoded from memory under a bound
// on the pixels, so no FIFO, device or bomb of a picture can hang or flood us.
#include <QImage>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "game/Screen.h"

namespace skidpelt::ui {

// A 1000 x 1000 car, the largest a player's car may be, twice over; the
// game's own largest picture, the title, needs a tenth of a megabyte.
inline constexpr int kPictureDecodeLimitMb = 8;
inline constexpr std::size_t kPictureFileLimit = std::size_t{8} << 20;

// Qt's own bound for every image reader of the program.
void limitPictureDecoding();

// The decoded picture, or a null image when the file is missing, is no
// regular file, is too large or is not a picture.
QImage readPictureFile(const std::string& path);
// The same for a file's bytes already in memory.
QImage readPictureBytes(std::span<const std::uint8_t> bytes);

// The game's own form of a picture; null for a null image.
PictureRef toPicture(const QImage& image);

}  // namespace skidpelt::ui
