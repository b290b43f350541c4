#include "game/Dialogs.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "carfiles/CarFile.h"
#include "skidpelt/Version.h"

namespace skidpelt {

std::string VersionText() {
    return std::to_string(kVersionMajor) + "." + std::to_string(kVersionMinor) + "." +
           std::to_string(kVersionRevision);
}

namespace {

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Every value goes into the game state the moment it is read.
struct StateSink : carfiles::CarValueSink {
    explicit StateSink(GameState& s) : st(s) {}
    GameState& st;
    void name(std::string v) override { st.carName = std::move(v); }
    void picture(std::string v) override { st.carPicture = std::move(v); }
    void comments(std::string v) override { st.carComments = std::move(v); }
    void accel(std::int16_t v) override { st.carAccel = v; }
    void braking(std::int16_t v) override { st.carBraking = v; }
    void coasting(std::int16_t v) override { st.carCoasting = v; }
    void damageLimit(std::int16_t v) override { st.carDamageLimit = v; }
};

}  // namespace

SelectCarDialog::SelectCarDialog(Game& g) : g_(g) {
    namespace fs = std::filesystem;
    std::error_code ec;
    for (fs::directory_iterator it(g.paths.cars, ec), end; !ec && it != end; it.increment(ec)) {
        const auto& path = it->path();
        if (lower(path.extension().string()) != ".cfo") continue;
        if (!it->is_regular_file(ec)) continue;
        files.push_back(path.filename().string());
    }
    std::sort(files.begin(), files.end(), [](const std::string& a, const std::string& b) {
        const std::string la = lower(a), lb = lower(b);
        return la != lb ? la < lb : a < b;
    });
}

void SelectCarDialog::File1_Click(const std::string& fileName) {
    selectedFile = fileName;
    GameState& s = g_.state;
    const auto invalid = [this] { g_.platform.messageBox("Invalid File", "Skidpelt"); };

    // Only a name from the list, never a path somewhere else.
    if (std::find(files.begin(), files.end(), fileName) == files.end()) return invalid();
    StateSink sink(s);
    if (carfiles::readCarFile(std::filesystem::path(g_.paths.cars) / fileName, sink) != carfiles::ReadResult::Ok)
        return invalid();

    const auto picturePath = carfiles::safePicturePath(g_.paths.cars, s.carPicture);
    if (!picturePath) return invalid();
    PictureRef pic = g_.platform.loadPicture(picturePath->string());
    if (!pic) return invalid();

    image = std::move(pic);
    nameText = carfiles::windows1252ToUtf8(s.carName);
    accelText = std::to_string(s.carAccel);
    brakingText = std::to_string(s.carBraking);
    coastingText = std::to_string(s.carCoasting);
    damageText = std::to_string(s.carDamageLimit);
    commentsText = carfiles::windows1252ToUtf8(s.carComments);
}

void SelectCarDialog::cmdOK_Click() { closed = true; }

void SelectCarDialog::cmdCancel_Click() {
    GameState& s = g_.state;
    s.carPicture.clear();
    s.carName.clear();
    s.carComments.clear();
    s.carAccel = 0;
    s.carBraking = 0;
    s.carCoasting = 0;
    s.carDamageLimit = 0;
}

void SelectCarDialog::Form_Unload() { closed = true; }

RoundOverDialog::RoundOverDialog(Game& g) : g_(g) {
    static constexpr const char* kNames[13] = {
        "Rabbits:", "Squrrels:", "Cats:", "Opossums:", "Raccoons:", "Dogs:", "Kids:",
        "Old Ladies:", "Does", "Bucks", "Bear", "Moose", "Elephants"};
    GameState& s = g.state;
    for (int k = 0; k < 13; ++k) rows[k].name = kNames[k];

    if (s.outOfTime) {
        headline = "You ran out of time";
    } else if (s.roundWon) {
        headline = "You hit " + std::to_string(s.animalsRequired) + " animals";
        bonus = std::to_string(s.timeBonus);
    } else if (s.wrecked) {
        headline = "You wrecked your brand new car.";
    }

    // The rows of the species the round could produce.
    int shown = -1;
    switch (s.skill) {
        case 1: shown = 5; break;
        case 2: shown = 7; break;
        case 3: shown = 8; break;
        case 4: shown = 12; break;
        default: break;
    }
    if (shown >= 0) {
        for (int k = 0; k < 13; ++k) {
            if (k <= shown) rows[k].count = std::to_string(s.smiteCounts[k + 1]);
            else rows[k].nameVisible = false;
        }
    }

    s.outOfTime = false;
    s.roundWon = false;
}

void RoundOverDialog::Command1_Click() {
    for (int code = 1; code <= 13; ++code) g_.state.smiteCounts[code] = 0;
    closed = true;
}

CheatDialog::CheatDialog(Game& g) : statusText("Skill: " + std::to_string(g.state.skill)), g_(g) {}

void CheatDialog::cmdSkill_Click(i16 skill) {
    g_.state.skill = skill;
    closed = true;
}

void CheatDialog::Form_Unload() { closed = true; }

AboutDialog::AboutDialog()
    : versionLine("Skidpelt Version " + VersionText()),
      // Short enough to sit on one line each beside the title picture.
      credits{"Code: the Skidpelt team", "Art: drawn by code", "Music: four GM tunes", "Sound: synthesised",
              "No animals were hurt"},
      jokeLine("This About Box will detonate in 5 seconds...") {}

void AboutDialog::Command1_Click() { closed = true; }

WinGameDialog::WinGameDialog(Game& g) : g_(g) {
    buttonsVisible = false;
    headline = "You won Skidpelt with " + std::to_string(g.state.score) + " points!";
    challengeMessage =
        std::string("...Or at least you think you did. There is still animal remaining, it is the scourge of the "
                    "skys...It is... The Pigeon. ") +
        " You must kill him in a race to the end... The killing of The Pigeon! Do you have what it takes, to face "
        "The Pigeon " +
        "and his acid poop. Do you accept the challange?";
}

void WinGameDialog::Timer1_Timer() {
    // Past the end nothing changes, so the count need not go further.
    if (charsShown <= static_cast<i16>(challengeMessage.size())) charsShown = add16(charsShown, 1);
    if (charsShown > static_cast<i16>(challengeMessage.size())) {
        showbuttons();
        return;
    }
    typed += challengeMessage[static_cast<std::size_t>(charsShown - 1)];
}

void WinGameDialog::showbuttons() { buttonsVisible = true; }

void WinGameDialog::accept() { g_.platform.endProgram(); }

void WinGameDialog::decline() { g_.platform.endProgram(); }

SplashWindow::SplashWindow() : versionLine("Version " + VersionText()) {}

bool SplashWindow::Timer1_Timer() {
    splashTicks = add16(splashTicks, 1);
    return splashTicks >= 2;
}

}  // namespace skidpelt
