#pragma once
// What the main window shows, in twips (15 to a pixel at 96 dpi). The core
// writes it; the window only paints it.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/GameState.h"
#include "game/Numeric.h"

namespace skidpelt {

inline constexpr int kTwipsPerPixel = 15;

// A decoded picture: 0xAARRGGBB, rows top to bottom. Alpha 0 is transparent.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> argb;
};
using PictureRef = std::shared_ptr<const Picture>;

struct RectF {
    float left = 0, top = 0, width = 0, height = 0;
};

namespace layout {
inline constexpr int kClientWidth = 9855;
inline constexpr int kClientHeight = 8100;
inline constexpr RectF kFrame1{0, 0, 9825, 1215};
inline constexpr RectF kGauge1{60, 240, 1890, 915};  // inside Frame1
inline constexpr RectF kGauge2{1980, 240, 1890, 915};
inline constexpr RectF kRoad{990, -45, 7815, 8505};
inline constexpr RectF kRightVerge{8775, 990, 1050, 7485};
inline constexpr RectF kLeftVerge{-45, 1200, 1050, 7365};
inline constexpr float kDashLeft = 4815, kDashWidth = 150, kDashHeight = 975;
inline constexpr std::array<float, 6> kDashTops{0, 1305, 2610, 3915, 5220, 6570};
inline constexpr RectF kCarAtDesign{4995, 6345, 750, 1200};
inline constexpr float kCarNewGameLeft = 4950;
inline constexpr RectF kAnimalTemplate{8460, 7440, 1185, 870};
inline constexpr RectF kObstacleTemplate{8460, 6975, 1185, 465};
inline constexpr RectF kBannerAtDesign{5640, 3540, 0, 0};
inline constexpr RectF kStatusBar{0, 7815, 9855, 285};
inline constexpr int kPanelWidth = 1950;
inline constexpr std::uint32_t kWindowColour = 0xC0C0C0;
inline constexpr std::uint32_t kRoadColour = 0x808080;
inline constexpr std::uint32_t kVergeColour = 0x00C000;
inline constexpr std::uint32_t kBannerColour = 0xFF0000;
}  // namespace layout

struct Sprite {
    float left = 0, top = 0, width = 0, height = 0;
    bool visible = false;
    bool enabled = true;
    PictureRef picture;
    std::uint64_t z = 0;  // higher is drawn later
};

// Loading a picture into a sprite: it takes the picture's size, unstretched.
inline void loadPicture(Sprite& s, PictureRef pic) {
    s.width = static_cast<float>(pic->width * kTwipsPerPixel);
    s.height = static_cast<float>(pic->height * kTwipsPerPixel);
    s.picture = std::move(pic);
}

// A control array of image sprites: element 0 is the template, elements 1..N are
// created and destroyed at run time. Operations on a missing element fail (false).
template <int N>
class SpriteArray {
public:
    explicit SpriteArray(RectF templ) {
        elems_[0].left = templ.left;
        elems_[0].top = templ.top;
        elems_[0].width = templ.width;
        elems_[0].height = templ.height;
        exists_[0] = true;
    }
    static constexpr int capacity() { return N; }

    bool exists(int i) const { return i >= 0 && i <= N && exists_[i]; }
    // A hidden copy of the template. Fails when the element exists already.
    bool create(int i) {
        if (i < 1 || i > N || exists_[i]) return false;
        elems_[i] = elems_[0];
        elems_[i].visible = false;
        exists_[i] = true;
        return true;
    }
    bool destroy(int i) {
        if (i < 1 || !exists(i)) return false;
        exists_[i] = false;
        elems_[i].picture.reset();
        return true;
    }
    // Highest existing index; 0 when only the template exists.
    int ubound() const {
        for (int i = N; i > 0; --i)
            if (exists_[i]) return i;
        return 0;
    }
    Sprite* get(int i) { return exists(i) ? &elems_[i] : nullptr; }
    const Sprite* get(int i) const { return exists(i) ? &elems_[i] : nullptr; }

private:
    std::array<Sprite, N + 1> elems_{};
    std::array<bool, N + 1> exists_{};
};

// The car picture box: a pixel surface showing the car picture over its grey
// back colour, on which blood pixels are painted.
struct CarSprite {
    float left = layout::kCarAtDesign.left;
    float top = layout::kCarAtDesign.top;
    float width = layout::kCarAtDesign.width;
    float height = layout::kCarAtDesign.height;
    bool visible = true;
    std::uint32_t backColour = 0x808080;  // RGB
    int surfaceWidth = 50;                // pixels
    int surfaceHeight = 80;
    PictureRef picture;
    std::vector<std::uint32_t> surface;   // RGB, picture composited over the back colour
    std::uint64_t surfaceRevision = 0;    // bumped on every change, so the window re-uploads once

    CarSprite();
    // The box takes the picture's size; whatever was drawn on it is gone.
    void load(PictureRef pic);
    // Clears the drawing (the blood); the picture stays.
    void clear();
    std::uint32_t pixel(int x, int y) const;
    void setPixel(int x, int y, std::uint32_t rgb);
};

struct Banner {
    std::string text;
    bool visible = false;
    float left = layout::kBannerAtDesign.left;
    float top = layout::kBannerAtDesign.top;
    float width = 0, height = 0;
    std::uint64_t z = 0;
};

struct GaugeModel {
    int minimum = 0;
    int maximum = 0;
    int value = 0;
};

struct Screen {
    Screen();

    std::array<float, 6> dashTops = layout::kDashTops;
    CarSprite car;
    SpriteArray<kAnimalSlots> picAnimals{layout::kAnimalTemplate};
    SpriteArray<kObstacleSlots> picObs{layout::kObstacleTemplate};
    Banner banner;
    std::array<std::string, 5> panels;  // status bar panels 1..5 at 0..4
    GaugeModel speedGauge{0, 200, 0};
    GaugeModel damageGauge{0, 500, 0};
    std::string caption = "Skidpelt";
    bool musicChecked = true;
    bool soundChecked = true;
    bool pauseChecked = false;
    bool mainWindowVisible = false;

    // Drawing order among sprites and the banner: bring to front takes the next value.
    std::uint64_t nextZ = 1;
    void bringToFront(Sprite& s) { s.z = nextZ++; }
    void bringToFront(Banner& b) { b.z = nextZ++; }

    float statusBarTop() const { return layout::kStatusBar.top; }
    float frameBottom() const { return layout::kFrame1.top + layout::kFrame1.height; }
};

}  // namespace skidpelt
