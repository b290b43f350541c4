#pragma once
// The playfield as the page paints it: one block of whole numbers in CSS
// pixels, remade from the screen model and handed over only when it differs
// from the last one, so that the page paints only frames that changed.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "game/Screen.h"

namespace skidpelt::web {

// Layout of the block, int32 each: the header's fields at these offsets, then
// N sprites of kSpriteWords each (left, top, picture id), in drawing order.
// The page reads the block by these names (the build writes them into its
// generated module), so a field moves here only.
#define SKIDPELT_FRAME_FIELDS(X)                                              \
    X(Length, 0)        /* of the whole block */                              \
    X(DashTops, 1)      /* kDashes of them */                                 \
    X(CarShown, 7)                                                            \
    X(CarLeft, 8)                                                             \
    X(CarTop, 9)                                                              \
    X(CarWidth, 10)                                                           \
    X(CarHeight, 11)                                                          \
    X(CarSurfaceWidth, 12)  /* in pixels */                                   \
    X(CarSurfaceHeight, 13)                                                   \
    X(CarRevision, 14)  /* of the surface: the page uploads it when it moves */ \
    X(BannerShown, 15)                                                        \
    X(BannerLeft, 16)                                                         \
    X(BannerTop, 17)                                                          \
    X(BannerWidth, 18)                                                        \
    X(BannerHeight, 19)                                                       \
    X(BelowBanner, 20)  /* how many sprites lie below the banner */           \
    X(SpriteCount, 21)                                                        \
    X(Sprites, 22)      /* the first sprite; the header's length */           \
    X(SpriteLeft, 0)    /* within a sprite */                                 \
    X(SpriteTop, 1)                                                           \
    X(SpritePicture, 2)

namespace frame {
#define SKIDPELT_FRAME_FIELD(name, value) inline constexpr int k##name = value;
SKIDPELT_FRAME_FIELDS(SKIDPELT_FRAME_FIELD)
#undef SKIDPELT_FRAME_FIELD
inline constexpr int kDashes = 6;
inline constexpr int kSpriteWords = 3;
static_assert(kDashTops + kDashes == kCarShown);
}  // namespace frame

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
    struct Item {
        std::uint64_t z;
        const Sprite* sprite;
    };
    void build(const Screen& screen);

    std::vector<std::int32_t> last_, next_;
    std::vector<Item> items_;
    std::unordered_map<const Picture*, int> ids_;
    std::vector<PictureRef> byId_{nullptr};
    std::vector<std::uint8_t> carRgba_;
};

// Twips to CSS pixels, as the desktop rounds them.
int px(float twips);

}  // namespace skidpelt::web
