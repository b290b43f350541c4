#include "web/Frame.h"

#include <algorithm>
#include <cmath>

namespace skidpelt::web {

int px(float twips) { return static_cast<int>(std::lround(twips / kTwipsPerPixel)); }

namespace {

template <int N, typename Items>
void collect(const SpriteArray<N>& arr, Items& out) {
    for (int i = 1; i <= N; ++i) {
        const Sprite* s = arr.get(i);
        if (s && s->visible && s->picture) out.push_back({s->z, s});
    }
}

bool carDrawable(const CarSprite& car) {
    return car.visible && car.surfaceWidth > 0 && car.surfaceHeight > 0 &&
           car.surface.size() >= static_cast<std::size_t>(car.surfaceWidth) * static_cast<std::size_t>(car.surfaceHeight);
}

}  // namespace

int FrameBuilder::idOf(const PictureRef& picture) {
    if (!picture) return 0;
    const auto it = ids_.find(picture.get());
    if (it != ids_.end()) return it->second;
    const int id = static_cast<int>(byId_.size());
    byId_.push_back(picture);  // held, so that the address stays this picture's
    ids_.emplace(picture.get(), id);
    return id;
}

const Picture* FrameBuilder::picture(int id) const {
    if (id <= 0 || id >= static_cast<int>(byId_.size())) return nullptr;
    return byId_[static_cast<std::size_t>(id)].get();
}

// Into next_, whose room stays from frame to frame: a frame at full speed
// allocates nothing.
void FrameBuilder::build(const Screen& s) {
    using namespace frame;
    std::vector<std::int32_t>& f = next_;
    f.assign(kSprites, 0);
    static_assert(kDashes == std::tuple_size_v<decltype(s.dashTops)>);
    for (int i = 0; i < kDashes; ++i) f[kDashTops + i] = px(s.dashTops[static_cast<std::size_t>(i)]);
    const CarSprite& car = s.car;
    if (carDrawable(car)) {
        f[kCarShown] = 1;
        f[kCarLeft] = px(car.left);
        f[kCarTop] = px(car.top);
        f[kCarWidth] = px(car.width);
        f[kCarHeight] = px(car.height);
        f[kCarSurfaceWidth] = car.surfaceWidth;
        f[kCarSurfaceHeight] = car.surfaceHeight;
        f[kCarRevision] = static_cast<std::int32_t>(car.surfaceRevision & 0x7fffffff);
    }
    const Banner& b = s.banner;
    const bool banner = b.visible && !b.text.empty();
    if (banner) {
        f[kBannerShown] = 1;
        f[kBannerLeft] = px(b.left);
        f[kBannerTop] = px(b.top);
        f[kBannerWidth] = std::max(px(b.width), 1);
        f[kBannerHeight] = std::max(px(b.height), 1);
    }
    items_.clear();
    collect(s.picAnimals, items_);
    collect(s.picObs, items_);
    // Stable, in place, and quick on a few sprites that are mostly in order already.
    for (std::size_t i = 1; i < items_.size(); ++i) {
        const Item it = items_[i];
        std::size_t j = i;
        for (; j > 0 && items_[j - 1].z > it.z; --j) items_[j] = items_[j - 1];
        items_[j] = it;
    }
    const auto& items = items_;
    int below = 0;
    for (const Item& it : items) {
        if (banner && it.z > b.z) break;
        ++below;
    }
    f[kBelowBanner] = banner ? below : static_cast<std::int32_t>(items.size());
    f[kSpriteCount] = static_cast<std::int32_t>(items.size());
    static_assert(kSpriteLeft == 0 && kSpriteTop == 1 && kSpritePicture == 2 && kSpriteWords == 3);
    for (const Item& it : items) {
        f.push_back(px(it.sprite->left));
        f.push_back(px(it.sprite->top));
        f.push_back(idOf(it.sprite->picture));
    }
    f[kLength] = static_cast<std::int32_t>(f.size());
}

const std::int32_t* FrameBuilder::take(const Screen& screen) {
    build(screen);
    if (next_ == last_) return nullptr;
    last_.swap(next_);
    return last_.data();
}

const std::uint8_t* FrameBuilder::carPixels(const Screen& screen) {
    const CarSprite& car = screen.car;
    if (!carDrawable(car)) return nullptr;
    const std::size_t n = static_cast<std::size_t>(car.surfaceWidth) * static_cast<std::size_t>(car.surfaceHeight);
    carRgba_.resize(n * 4);
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint32_t c = car.surface[i];
        carRgba_[4 * i] = static_cast<std::uint8_t>(c >> 16);
        carRgba_[4 * i + 1] = static_cast<std::uint8_t>(c >> 8);
        carRgba_[4 * i + 2] = static_cast<std::uint8_t>(c);
        carRgba_[4 * i + 3] = 255;
    }
    return carRgba_.data();
}

}  // namespace skidpelt::web
