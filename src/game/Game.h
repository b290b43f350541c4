#pragma once
// The running game: its state, what is on screen, the timers, and the handlers
// of the main window's keys, menus, timers and players.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "game/GameState.h"
#include "game/Platform.h"
#include "game/Rng.h"
#include "game/Screen.h"

namespace skidpelt {

class Timer {
public:
    Timer(Platform& platform, TimerId id, int intervalMs) : platform_(&platform), id_(id), interval_(intervalMs) {}
    bool enabled() const { return enabled_; }
    int interval() const { return interval_; }
    void setEnabled(bool on);
    void setInterval(int ms);

private:
    Platform* platform_;
    TimerId id_;
    bool enabled_ = false;
    int interval_;
};

// Pictures are read and decoded once, then served from memory; a file that
// failed once is not tried again.
class PictureCache {
public:
    explicit PictureCache(Platform& platform) : platform_(platform) {}
    PictureRef get(const std::string& path);
    std::size_t filesRead() const { return filesRead_; }

private:
    Platform& platform_;
    std::unordered_map<std::string, PictureRef> cache_;
    std::size_t filesRead_ = 0;
};

inline constexpr std::string_view kBloodPicture1 = "/graphics/animals/rabblood.gif";
inline constexpr std::string_view kBloodPicture2 = "/graphics/animals/rabblood2.gif";
inline constexpr std::string_view kConePicture = "/graphics/obs/cone.gif";

// Full paths of the data files, built once from the program's folder; the
// species' own are in their rows (game/Species.h).
struct DataPaths {
    std::string folder;
    std::string cars;                                   // folder + "/cars"
    std::array<std::string, kSpeciesCodes + 1> animalPicture;  // by species code, empty when none
    std::array<std::string, kSpeciesCodes + 1> hitSound;
    std::string bloodPicture1, bloodPicture2;
    std::string cone;
};

class WinGameDialog;
class SplashWindow;

class Game {
public:
    Game(Platform& platform, std::uint64_t seed);
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    Platform& platform;
    GameState state;
    Screen screen;
    Rng rng;
    PictureCache pictures;
    DataPaths paths;

    // The behaviours' own memory: the squirrels' pace, one counter per slot.
    std::array<i16, kAnimalSlots + 1> squirrelPace{};

    // The skill code typed so far (the main window's own variables).
    std::string typedCode;
    i16 codePos = 0;

    Timer Timer1;  // game tick
    Timer Timer2;  // round clock
    Timer Timer3;  // countdown
    Timer winGameTimer;
    Timer splashTimer;

    std::unique_ptr<WinGameDialog> winGame;
    std::unique_ptr<SplashWindow> splash;

    // How many times a round has really ended; a hit compares it before and after.
    std::uint32_t roundsEnded = 0;

    // A picture from the cache; the first failure of each path is reported,
    // once, and an empty path is no picture.
    PictureRef picture(const std::string& path);

    // Re-seeds the shared generator from the time of day.
    void reseed() { rng.reseed(platform.timeOfDay()); }
    float rnd() { return rng.next(); }

    // Program start: the splash window, and every file a round can use decoded
    // while it shows.
    void Main();
    // Reads and decodes every picture and sound a round can show or play, so that
    // no tick waits for a file. A file that cannot be read is reported once here.
    void preloadRoundFiles();

    // The main window's handlers.
    void Form_Load();
    void Form_Unload();
    void Form_KeyDown(i16 keyCode, i16 shift);
    void Form_KeyUp(i16 keyCode, i16 shift);
    void Timer1_Timer();
    void Timer2_Timer();
    void Timer3_Timer();
    void mnuNew_Click();
    void mnuExit_Click();
    void mnuMusic_Click();
    void mnuSound_Click();
    void mnuPause_Click();
    void mnuAbout_Click();
    void MMCMidiPlay_Done();
    void MMCWavPlay_Done();

    // The platform calls this when an enabled timer's interval has passed.
    void timerFired(TimerId id);
    Timer& timer(TimerId id);
};

inline constexpr std::string_view kSkillCode = "GULLWHISK";

// Puts a picture on a sprite, which takes the picture's size. False when the
// file could not be read.
bool loadSpritePicture(Game& g, Sprite& s, const std::string& path);

}  // namespace skidpelt
