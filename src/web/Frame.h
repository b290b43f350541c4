#pragma once
// The playfield as the page paints it: one block of whole numbers in CSS
// pixels, remade from the screen model and handed over only when it differs
// from the last one, so that the page paints only frames that changed.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "game/Screen.h"

namespace skidpelt::web {

// Layout of the block (int32 each):
//   0 length of the block
//   1..6 the dashes' tops
//   7 car shown, 8..11 its box (left, top, width, height), 12..13 its surface's
//     size in pixels, 14 the surface's revision
//   15 banner shown, 16..19 its box, 20 how many sprites lie below it
//   21 sprite count N, then N times (left, top, picture id), in drawing order
inline constexpr int kFrameHeader = 22;

class FrameBuilder {
public:
    // The block for `screen`, or null when it is the one handed out last.
    const std::int32_t* take(const Screen& screen);
    // A picture's id for the page; 0 for none.
    int idOf(const PictureRef& picture);
    const Picture* picture(int id) const;
    // The car's surface as RGBA, for the page to upload when its revision moves.
    const std::uint8_t* carPixels(const Screen& screen);

private:
    std::vector<std::int32_t> build(const Screen& screen);

    std::vector<std::int32_t> last_;
    std::unordered_map<const Picture*, int> ids_;
    std::vector<PictureRef> byId_{nullptr};
    std::vector<std::uint8_t> carRgba_;
};

// Twips to CSS pixels, as the desktop rounds them.
int px(float twips);

}  // namespace skidpelt::web
