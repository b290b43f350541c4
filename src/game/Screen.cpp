/*
 * Keeps the car's pixel surface: load adopts a picture's size and calls clear, which rebuilds the
 * surface from back colour and picture, so pixels painted with setPixel last only until the next
 * clear.
 */
#include "game/Screen.h"

namespace skidpelt {

// Members are initialised in declaration order, so the size and back colour already hold their
// defaults when surface is built from them.
CarSprite::CarSprite() : surface(static_cast<std::size_t>(surfaceWidth * surfaceHeight), backColour) {}

void CarSprite::load(PictureRef pic) {
    picture = std::move(pic);
    surfaceWidth = picture->width;
    surfaceHeight = picture->height;
    width = static_cast<float>(surfaceWidth * kTwipsPerPixel);
    height = static_cast<float>(surfaceHeight * kTwipsPerPixel);
    clear();
}

void CarSprite::clear() {
    surface.assign(static_cast<std::size_t>(surfaceWidth * surfaceHeight), backColour);
    if (picture) {
        const std::uint32_t br = (backColour >> 16) & 0xFF, bg = (backColour >> 8) & 0xFF, bb = backColour & 0xFF;
        for (std::size_t i = 0; i < surface.size() && i < picture->argb.size(); ++i) {
            const std::uint32_t p = picture->argb[i];
            const std::uint32_t a = p >> 24;
            if (a == 0) continue;
            // Adding 127 rounds the division to nearest: 255 over 128 at alpha 128 gives 49023 /
            // 255, which is 192.
            const auto blend = [a](std::uint32_t fg, std::uint32_t bgc) { return (fg * a + bgc * (255 - a) + 127) / 255; };
            surface[i] = (blend((p >> 16) & 0xFF, br) << 16) | (blend((p >> 8) & 0xFF, bg) << 8) | blend(p & 0xFF, bb);
        }
    }
    ++surfaceRevision;
}

std::uint32_t CarSprite::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= surfaceWidth || y >= surfaceHeight) return backColour;
    return surface[static_cast<std::size_t>(y * surfaceWidth + x)];
}

void CarSprite::setPixel(int x, int y, std::uint32_t rgb) {
    if (x < 0 || y < 0 || x >= surfaceWidth || y >= surfaceHeight) return;
    surface[static_cast<std::size_t>(y * surfaceWidth + x)] = rgb & 0xFFFFFF;
    ++surfaceRevision;
}

Screen::Screen() = default;

}  // namespace skidpelt
