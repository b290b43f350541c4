// The web edition's program: the page has put the game's data in /skidpelt and
// the player's cars in /user/cars before this runs.
#include <emscripten.h>
#include <unistd.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "disk/Files.h"
#include "game/Game.h"
#include "replay/Replay.h"
#include "frontend/ListKeys.h"
#include "frontend/VerifyReplay.h"
#include "web/WebPlatform.h"

namespace {

skidpelt::web::WebPlatform* platform = nullptr;

// A replay the page was started with, read and checked as the desktop's
// --replay does; a refused one is said in one line and the game plays.
std::optional<std::vector<std::uint8_t>> replayToWatch() {
    const skidpelt::FolderListing watch = skidpelt::files::listFolder("/watch");
    if (!watch.ok() || watch.entries.empty()) return std::nullopt;
    // From inside its folder, so that a refusal names the file as the player does.
    if (chdir("/watch") != 0) return std::nullopt;
    auto replay = skidpelt::frontend::readReplay(watch.entries.front().name);
    if (!replay) return std::nullopt;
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

}

int main() {
    const std::uint64_t s = seed();
    static skidpelt::web::WebPlatform web("/skidpelt", "/user/cars", s);
    platform = &web;
    if (const auto bytes = replayToWatch()) {
        sk_watching();
        web.watch(*bytes);
    }
    static skidpelt::Game g(web.gamePlatform(), s);
    web.attach(g);
    g.Main();
    web.run();
}
