#include "game/Game.h"

#include <algorithm>
#include <cctype>

#include "carfiles/CarFile.h"
#include "game/DataCheck.h"
#include "game/Dialogs.h"
#include "game/GameInfo.h"
#include "game/Species.h"
#include "game/VirtualKey.h"

namespace skidpelt {

void Timer::setEnabled(bool on) {
    // Enabling makes the platform count afresh, so a repeated call must stop here or it would push
    // back the next firing.
    if (on == enabled_) return;
    enabled_ = on;
    platform_->timerChanged(id_, enabled_, interval_);
}

void Timer::setInterval(int ms) {
    // A held key sets the same interval many times a second; the platform need
    // not hear of it.
    if (ms == interval_) return;
    // A disabled timer only stores the value; the platform gets it with the next setEnabled(true).
    interval_ = ms;
    if (enabled_) platform_->timerChanged(id_, enabled_, interval_);
}

PictureRef PictureCache::get(const std::string& path) {
    if (auto it = cache_.find(path); it != cache_.end()) return it->second;
    // Failed loads count too, and their null is cached like a picture. preloadRoundFiles relies on
    // this count to tell a new failure from a remembered one.
    ++filesRead_;
    PictureRef pic = platform_.loadPicture(path);
    cache_.emplace(path, pic);
    return pic;
}

namespace {

// A species without a picture gets no hit sound path either. No separator is added before the
// table's names, so they must bring their own, and each code must fit the arrays' kSpeciesCodes +
// 1 elements.
DataPaths makePaths(const std::string& folder) {
    DataPaths p;
    p.folder = folder;
    p.cars = folder + "/cars";
    for (const Species& s : kSpecies) {
        if (s.picture.empty()) continue;
        p.animalPicture[s.code] = folder + std::string(s.picture);
        p.hitSound[s.code] = folder + std::string(s.hitSound);
    }
    p.bloodPicture1 = folder + std::string(kBloodPicture1);
    p.bloodPicture2 = folder + std::string(kBloodPicture2);
    p.cone = folder + std::string(kConePicture);
    return p;
}

// Slot texts get room up front, so that filling a slot in the tick never allocates.
void reserveSlotTexts(GameState& s, std::size_t n) {
    for (auto& a : s.animals) {
        a.picture.reserve(n);
        a.hitSound.reserve(n);
        a.bloodPicture1.reserve(n);
        a.bloodPicture2.reserve(n);
    }
    for (auto& sp : s.splats) {
        sp.picture1.reserve(n);
        sp.picture2.reserve(n);
    }
    for (auto& o : s.obstacles) o.picture.reserve(n);
}

}  // namespace

Game::Game(Platform& p, std::uint64_t seed)
    : platform(p),
      rng(seed),
      pictures(p),
      paths(makePaths(p.programFolder())),
      Timer1(p, TimerId::Timer1, 10),
      Timer2(p, TimerId::Timer2, 1000),
      Timer3(p, TimerId::Timer3, 750),
      winGameTimer(p, TimerId::WinGame, 10),
      splashTimer(p, TimerId::Splash, 1000) {
    // The 64 characters are for the part after the folder: a folder of 30 gives each text room for
    // 94. A longer name would allocate when it is assigned.
    reserveSlotTexts(state, paths.folder.size() + 64);
}

// Defined here because unique_ptr needs the complete dialog types to delete them, and the header
// only declares those.
Game::~Game() = default;

Timer& Game::timer(TimerId id) {
    switch (id) {
        case TimerId::Timer1: return Timer1;
        case TimerId::Timer2: return Timer2;
        case TimerId::Timer3: return Timer3;
        case TimerId::WinGame: return winGameTimer;
        case TimerId::Splash: break;
    }
    return splashTimer;
}

void Game::timerFired(TimerId id) {
    if (!timer(id).enabled()) return;  // a late event from a timer just stopped
    switch (id) {
        case TimerId::Timer1: Timer1_Timer(); break;
        case TimerId::Timer2: Timer2_Timer(); break;
        case TimerId::Timer3: Timer3_Timer(); break;
        case TimerId::WinGame:
            if (winGame) {
                winGame->Timer1_Timer();
                // Once the buttons show there is nothing left to type.
                if (winGame->buttonsVisible) winGameTimer.setEnabled(false);
            }
            break;
        case TimerId::Splash:
            if (splash && splash->Timer1_Timer()) {
                splashTimer.setEnabled(false);
                // The platform was handed a reference to the splash object, so it must drop the
                // window before reset frees that object.
                platform.destroySplash();
                splash.reset();
                platform.showMainWindow();
            }
            break;
    }
}

void Game::Main() {
    reportMissingData(*this);
    splash = std::make_unique<SplashWindow>();
    platform.showSplash(*splash);
    // The splash's count starts before the files are decoded, so loading time is part of the time
    // it shows.
    splashTimer.setEnabled(true);
    preloadRoundFiles();
}

PictureRef Game::picture(const std::string& path) {
    if (path.empty()) return nullptr;
    // The cache never retries a failed file, so a failure that read a file is the first one.
    const std::size_t before = pictures.filesRead();
    PictureRef pic = pictures.get(path);
    if (!pic && pictures.filesRead() != before) platform.warn("skidpelt: cannot load picture " + path);
    return pic;
}

bool loadSpritePicture(Game& g, Sprite& s, const std::string& path) {
    PictureRef pic = g.picture(path);
    if (!pic) return false;
    loadPicture(s, std::move(pic));
    return true;
}

void Game::preloadRoundFiles() {
    for (const std::string& path : paths.animalPicture) picture(path);
    picture(paths.bloodPicture1);
    picture(paths.bloodPicture2);
    picture(paths.cone);
    // Most species share one sound; each is decoded once.
    for (auto it = paths.hitSound.begin(); it != paths.hitSound.end(); ++it)
        if (!it->empty() && std::find(paths.hitSound.begin(), it, *it) == it) platform.preloadSound(*it);
}

void Game::Form_Load() {
    MediaPlayer& wav = platform.wavPlayer();
    wav.setDeviceType("WaveAudio");
    wav.setWait(false);
    wav.setNotify(true);
    ShowBanner(*this, "Press " + platform.newGameKeyName() + " to start game");
    state.musicOn = true;
    state.soundOn = true;
    screen.mainWindowVisible = true;
}

void Game::Form_Unload() {
    platform.wavPlayer().command("Close");
    platform.midiPlayer().command("Close");
}

void Game::Form_KeyDown(i16 keyCode, i16 /*shift*/) {
    if (state.paused) return;

    // The skill code. A key code outside the character range is no letter of it.
    const char c = (keyCode > 0 && keyCode < 256)
                       ? static_cast<char>(std::toupper(static_cast<unsigned char>(keyCode)))
                       : '\0';
    bool complete = false;
    if (c != '\0' && kSkillCode.find(c) != std::string_view::npos) {
        codePos = add16(codePos, 1);
        if (codePos >= 1 && codePos <= static_cast<i16>(kSkillCode.size()) && kSkillCode[codePos - 1] == c) {
            typedCode += c;
            complete = typedCode == kSkillCode;
        } else {
            codePos = 0;
            typedCode.clear();
        }
    } else {
        typedCode.clear();
        codePos = 0;
    }
    if (complete) {
        Timer1.setEnabled(false);
        Timer2.setEnabled(false);
        {
            CheatDialog dialog(*this);
            platform.runModal(&dialog);
        }
        state.animalsLeft = 0;
        typedCode.clear();
        codePos = 0;
        state.skill = sub16(state.skill, 1);
        EndRound(*this);
    }

    // Steering, by the step of the last speed set.
    if (state.speed != 0) {
        const float roadLeft = layout::kRoad.left;
        const float roadWidth = layout::kRoad.width;
        const float step = state.scrollStep;
        CarSprite& car = screen.car;
        if (keyCode == VirtualKey::Left) {
            car.left = (car.left - step > roadLeft) ? car.left - step : roadLeft;
        } else if (keyCode == VirtualKey::Right) {
            car.left = (roadLeft + roadWidth > car.left + car.width + step) ? car.left + step
                                                                             : roadLeft + roadWidth - car.width;
        }
    }

    if (keyCode == VirtualKey::Up) {
        state.speed = add16(state.speed, state.carAccel);
        state.accelerating = true;
        if (state.speed >= 200) state.speed = 200;
    } else if (keyCode == VirtualKey::Down) {
        state.speed = sub16(state.speed, state.carBraking);
        if (state.speed > 0) {
            ApplySpeed(*this);
            return;
        }
        // Stopped: interval, gauge and step keep the last moving speed's values.
        state.speed = 0;
    }
    if (state.speed != 0) ApplySpeed(*this);
}

void Game::Form_KeyUp(i16 keyCode, i16 /*shift*/) {
    if (keyCode == VirtualKey::Up) state.accelerating = false;
}

void Game::Timer2_Timer() {
    state.clockSeconds = add16(state.clockSeconds, 1);
    if (state.clockSeconds >= 60) {
        state.clockSeconds = 0;
        state.clockMinutes = add16(state.clockMinutes, 1);
    }
    // Round 1 has a limit of 2 minutes, so the tick that turns 1:59 into 2:00 ends it.
    if (state.clockMinutes == state.timeLimitMinutes) EndRound(*this);

    // Coasting.
    if (!state.accelerating && state.speed > 0) {
        state.speed = sub16(state.speed, state.carCoasting);
        if (state.speed < 0) state.speed = 0;
        // Unlike braking to a stop, coasting to 0 is applied: 201 / 2 = 100.5 rounds to the even
        // 100 ms, and the scroll step becomes 0.
        ApplySpeed(*this);
    }
    // Drawn last, so a clock that EndRound has set to zero shows at once.
    ShowClock(*this);
}

void Game::Timer3_Timer() {
    state.countdownStep = add16(state.countdownStep, 1);
    switch (state.countdownStep) {
        case 1: ShowBanner(*this, "Ready"); break;
        case 2: ShowBanner(*this, "Set"); break;
        case 3:
            ShowBanner(*this, "Go!!");
            StartRound(*this);
            Timer3.setEnabled(false);
            // BeginCountdown only enables the timer, so without this reset the next countdown
            // would miss all its steps.
            state.countdownStep = 0;
            break;
        default: break;
    }
}

void Game::mnuNew_Click() {
    {
        SelectCarDialog dialog(*this);
        platform.runModal(&dialog);
    }
    typedCode.clear();
    codePos = 0;
    screen.car.left = layout::kCarNewGameLeft;
    screen.car.visible = true;
    if (!state.carPicture.empty()) {
        // The picture lies beside the car file that names it, the player's or ours.
        const std::string& folder = state.carFolder.empty() ? paths.cars : state.carFolder;
        const auto path = carPicturePath(platform, folder, state.carPicture);
        PictureRef pic = path ? platform.loadPicture(*path) : nullptr;
        if (pic && pic->width > 0 && pic->height > 0 && pic->width <= kMaxCarPictureSide &&
            pic->height <= kMaxCarPictureSide) {
            screen.car.load(std::move(pic));
        } else {
            // The dialog already said "Invalid File"; drive the plain grey box.
            platform.warn("skidpelt: cannot load the car picture " + carfiles::windows1252ToUtf8(state.carPicture));
        }
        BeginCountdown(*this);
    }
}

void Game::mnuExit_Click() {
    platform.hideMainWindow();
    platform.midiPlayer().command("stop");
    platform.midiPlayer().command("Close");
    // endProgram never returns, so the unload step has to run before it.
    Form_Unload();
    platform.endProgram();
}

void Game::mnuMusic_Click() {
    if (screen.musicChecked) {
        platform.midiPlayer().command("stop");
        // StartRound and MMCMidiPlay_Done read this flag, so it must change together with the menu
        // tick.
        state.musicOn = false;
        screen.musicChecked = false;
    } else {
        platform.midiPlayer().command("play");
        state.musicOn = true;
        screen.musicChecked = true;
    }
}

void Game::mnuSound_Click() {
    screen.soundChecked = !screen.soundChecked;
    state.soundOn = screen.soundChecked;
}

void Game::mnuPause_Click() {
    // The count is 0 before the first round and in the countdown after a win. Pausing then and
    // resuming would start both timers with no round to run.
    if (state.animalsLeft == 0) return;
    if (!screen.pauseChecked) {
        Timer1.setEnabled(false);
        Timer2.setEnabled(false);
        state.paused = true;
        screen.pauseChecked = true;
        ShowBanner(*this, "Paused");
        screen.caption = "Skidpelt-Paused";
    } else {
        Timer1.setEnabled(true);
        // Enabling starts the count afresh, so the clock's first second after a pause is a full
        // one.
        Timer2.setEnabled(true);
        state.paused = false;
        screen.pauseChecked = false;
        screen.banner.visible = false;
        screen.caption = "Skidpelt";
    }
}

void Game::mnuAbout_Click() {
    AboutDialog dialog;
    platform.runModal(&dialog);
}

void Game::MMCMidiPlay_Done() {
    // Playing again at the end of a tune is what loops the music; with the flag off the loop ends.
    if (state.musicOn) platform.midiPlayer().command("play");
}

void Game::MMCWavPlay_Done() { platform.wavPlayer().command("Close"); }

}  // namespace skidpelt
