#pragma once
// The rules of the dialogs. Each window in the user interface shows one of these
// and forwards its clicks; `closed` tells it to go.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/Game.h"

namespace skidpelt {

// Larger car pictures would cover the dialog and fill the road.
inline constexpr int kMaxCarPictureSide = 1000;
// Car files are 896 bytes; the cap only keeps a stray huge file from being read whole.
inline constexpr std::size_t kMaxCarFileBytes = std::size_t{1} << 20;

// Select Car lists the names ending in ".cfo", in any case.
bool isCarFileName(std::string_view name);
// Why a car picture of this size is not shown ("5000 x 200 pixels, larger than
// 1000 x 1000"), or "" when it is.
std::string carPictureRefusal(int width, int height);

// Where the picture a car file names lies beside it, looked up on the platform;
// nothing when the name may not be followed.
std::optional<std::string> carPicturePath(Platform& platform, const std::string& folder, std::string_view picture);

class SelectCarDialog {
public:
    explicit SelectCarDialog(Game& g);  // lists the car files

    // File1: the *.cfo names as the file system's bytes (not always UTF-8), those
    // of the program's cars folder first, then the player's; each part sorted
    // without regard to case. A player's file replaces the program's of that name.
    std::vector<std::string> files;
    std::vector<std::string> folders;   // the folder each of `files` is read from
    std::string selectedFile;
    PictureRef image;                   // Image1; null shows the empty box
    std::string nameText, accelText, brakingText, coastingText, damageText;  // Label2..Label10, UTF-8
    std::string commentsText;           // Text1, UTF-8
    bool closed = false;

    void File1_Click(const std::string& fileName);  // a name from `files`, as bytes
    void cmdOK_Click();
    void cmdCancel_Click();
    void Form_Unload();                 // the close box

private:
    Game& g_;
};

// How a round came to its report.
enum class RoundEnd : std::uint8_t { None, Won, OutOfTime, Wrecked };

class RoundOverDialog {
public:
    explicit RoundOverDialog(Game& g);  // fills itself from the game state

    struct Row {
        std::string name;
        bool nameVisible = true;
        std::string count;
    };
    std::string headline;               // Label1
    std::string bonus;                  // Label5
    RoundEnd roundEnd = RoundEnd::None; // what the headline says
    std::array<Row, kSpeciesCodes> rows; // Label2(k), Label3(k): species code k + 1
    bool closed = false;

    void Command1_Click();              // OK

private:
    Game& g_;
};

class CheatDialog {
public:
    explicit CheatDialog(Game& g);
    std::string statusText;             // "Skill: n"
    bool closed = false;
    void cmdSkill_Click(i16 skill);     // 1..4
    void Form_Unload();                 // the close box

private:
    Game& g_;
};

class AboutDialog {
public:
    AboutDialog();
    std::string versionLine;
    std::array<std::string, 5> credits;
    std::string jokeLine;
    bool closed = false;
    void Command1_Click();
};

class WinGameDialog {
public:
    explicit WinGameDialog(Game& g);
    std::string headline;               // Label1
    std::string typed;                  // Label2
    bool buttonsVisible = false;
    std::string challengeMessage;
    i16 charsShown = 0;

    void Timer1_Timer();
    void showbuttons();
    void accept();
    void decline();
    void Command1_Click() { accept(); }
    void Command2_Click() { decline(); }

private:
    Game& g_;
};

class SplashWindow {
public:
    SplashWindow();
    std::string titleLine = "Skidpelt";
    std::string versionLine;
    std::string loadingLine = "Loading...";
    i16 splashTicks = 0;
    // True when the main window should take over.
    bool Timer1_Timer();
};

std::string VersionText();  // "0.7.1"

// Whether the dialog's model says it is done.
bool isClosed(const ModalDialog& dialog);

}  // namespace skidpelt
