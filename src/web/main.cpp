// The web edition's program: the page has put the game's data in /skidpelt and
// the player's cars in /user/cars before this runs.
#include <emscripten.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "disk/Files.h"
#include "game/Game.h"
#include "game/OwnFiles.h"
#include "replay/Replay.h"
#include "frontend/ListKeys.h"
#include "frontend/VerifyReplay.h"
#include "web/WebPlatform.h"

namespace {

skidpelt::web::WebPlatform* platform = nullptr;

// The page decodes no larger picture (files.js), and a replay carries none larger.
constexpr std::size_t kMaxOwnPictureBytes = skidpelt::replay::kMaxPictureBytes;

// A replay the page was started with, read and checked as the desktop's
// --replay does; a refused one is said in the desktop's line and in the
// game's message box, and the game plays.
std::optional<std::vector<std::uint8_t>> replayToWatch(skidpelt::web::WebPlatform& web) {
    const skidpelt::FolderListing watch = skidpelt::files::listFolder("/watch");
    if (!watch.ok() || watch.entries.empty()) return std::nullopt;
    // From inside its folder, so that a refusal names the file as the player does.
    if (chdir("/watch") != 0) return std::nullopt;
    const std::string name = watch.entries.front().name;
    std::string why;
    auto replay = skidpelt::frontend::readReplay(name, &why);
    if (!replay) {
        web.messageBox(name + ": " + why, "Skidpelt");
        return std::nullopt;
    }
    return std::move(replay->bytes);
}

std::uint64_t seed() {
    return static_cast<std::uint64_t>(sk_random32()) << 32 | static_cast<std::uint64_t>(sk_random32());
}

}  // namespace

// What the page reads while the core waits for its next event.
extern "C" {

// The playfield's block (Frame.h), or null when nothing changed since the last one.
EMSCRIPTEN_KEEPALIVE const std::int32_t* sk_frame() {
    return platform && platform->shown() ? platform->frames().take(platform->shown()->screen) : nullptr;
}

EMSCRIPTEN_KEEPALIVE long sk_timer_firings(int id) {
    return platform && id >= 0 && id < skidpelt::kTimerCount ? platform->firings(static_cast<skidpelt::TimerId>(id)) : 0;
}

EMSCRIPTEN_KEEPALIVE int sk_picture_width(int id) {
    const skidpelt::Picture* p = platform ? platform->frames().picture(id) : nullptr;
    return p ? p->width : 0;
}

EMSCRIPTEN_KEEPALIVE int sk_picture_height(int id) {
    const skidpelt::Picture* p = platform ? platform->frames().picture(id) : nullptr;
    return p ? p->height : 0;
}

// 0xAARRGGBB words, as the core holds them.
EMSCRIPTEN_KEEPALIVE const std::uint32_t* sk_picture_argb(int id) {
    const skidpelt::Picture* p = platform ? platform->frames().picture(id) : nullptr;
    return p && !p->argb.empty() ? p->argb.data() : nullptr;
}

// The row a key moves a list to (frontend/ListKeys.h), as the desktop's lists move.
EMSCRIPTEN_KEEPALIVE int sk_list_step(int virtualKey, int current, int rows) {
    return skidpelt::frontend::listStep(virtualKey, current, rows);
}

EMSCRIPTEN_KEEPALIVE const std::uint8_t* sk_car_rgba() {
    return platform && platform->shown() ? platform->frames().carPixels(platform->shown()->screen) : nullptr;
}

// Why a file the player adds is not kept, or "" when it is (game/OwnFiles.h).
// Without bytes it is judged by its name and size alone; a width of 0 or less
// says the browser could not decode it as a picture. The name comes with its
// length, so that a NUL in it is seen.
EMSCRIPTEN_KEEPALIVE const char* sk_own_file_refusal(const char* name, int nameLength, double size,
                                                     const std::uint8_t* bytes, int length, int width, int height) {
    static std::string why;
    const std::string_view n(name, static_cast<std::size_t>(std::max(nameLength, 0)));
    if (!bytes) {
        // A browser's file can be larger than this build's size_t counts.
        const double most = static_cast<double>(std::numeric_limits<std::size_t>::max());
        const std::size_t held = !(size > 0) ? 0 : size >= most ? std::numeric_limits<std::size_t>::max()
                                                                : static_cast<std::size_t>(size);
        why = skidpelt::ownFileRefusal(n, held, kMaxOwnPictureBytes);
    } else {
        std::optional<skidpelt::PictureSize> decoded;
        if (width > 0 && height > 0) decoded = skidpelt::PictureSize{width, height};
        why = skidpelt::ownFileRefusal(n, {bytes, static_cast<std::size_t>(std::max(length, 0))}, decoded,
                                       kMaxOwnPictureBytes);
    }
    return why.c_str();
}

}

int main() {
    const std::uint64_t s = seed();
    static skidpelt::web::WebPlatform web("/skidpelt", "/user/cars", s);
    platform = &web;
    if (const auto bytes = replayToWatch(web)) {
        sk_watching();
        web.watch(*bytes);
    }
    static skidpelt::Game g(web.gamePlatform(), s);
    web.attach(g);
    g.Main();
    web.run();
}
