#include "game/Dialogs.h"

#include <algorithm>
#include <cctype>

#include "carfiles/CarFile.h"
#include "game/Species.h"
#include "skidpelt/Version.h"

namespace skidpelt {

std::optional<std::string> carPicturePath(Platform& platform, const std::string& folder, std::string_view picture) {
    return carfiles::picturePath(folder, picture, [&](const std::string& f) { return platform.listFolder(f); });
}

std::string VersionText() {
    return std::to_string(kVersionMajor) + "." + std::to_string(kVersionMinor) + "." +
           std::to_string(kVersionRevision);
}

namespace {

// tolower is undefined for negative values other than EOF, so bytes above 127 must pass through
// unsigned char where char is signed.
std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Every value goes into the game state the moment it is read.
struct StateSink : carfiles::CarValueSink {
    // Only a reference to the folder is kept, so the string passed in must outlive the sink.
    StateSink(GameState& s, const std::string& folder) : st(s), folder(folder) {}
    GameState& st;
    const std::string& folder;
    void name(std::string v) override { st.carName = std::move(v); }
    void picture(std::string v) override {
        st.carPicture = std::move(v);
        // Set together with the picture name, because that name is relative to the folder its car
        // file came from.
        st.carFolder = folder;
    }
    void comments(std::string v) override { st.carComments = std::move(v); }
    void accel(std::int16_t v) override { st.carAccel = v; }
    void braking(std::int16_t v) override { st.carBraking = v; }
    void coasting(std::int16_t v) override { st.carCoasting = v; }
    void damageLimit(std::int16_t v) override { st.carDamageLimit = v; }
};

// The *.cfo names of one folder as the platform spells them, sorted without regard to case.
std::vector<std::string> listCarFiles(Platform& platform, const std::string& folder) {
    std::vector<std::string> names;
    if (folder.empty()) return names;
    for (FolderEntry& e : platform.listFolder(folder).entries) {
        if (e.kind != EntryKind::File) continue;
        if (!isCarFileName(e.name)) continue;
        names.push_back(std::move(e.name));
    }
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const std::string la = lower(a), lb = lower(b);
        return la != lb ? la < lb : a < b;
    });
    return names;
}

}  // namespace

bool isCarFileName(std::string_view name) {
    return name.size() > 4 && lower(std::string(name.substr(name.size() - 4))) == ".cfo";
}

std::string carPictureRefusal(int width, int height) {
    if (width <= kMaxCarPictureSide && height <= kMaxCarPictureSide) return "";
    const std::string most = std::to_string(kMaxCarPictureSide);
    return std::to_string(width) + " x " + std::to_string(height) + " pixels, larger than " + most + " x " + most;
}

SelectCarDialog::SelectCarDialog(Game& g) : g_(g) {
    for (std::string& name : listCarFiles(g.platform, g.paths.cars)) {
        files.push_back(std::move(name));
        folders.push_back(g.paths.cars);
    }
    const std::string user = g.platform.userCarFolder();
    if (!user.empty() && user != g.paths.cars) {
        for (std::string& name : listCarFiles(g.platform, user)) {
            const auto same = std::find(files.begin(), files.end(), name);
            if (same != files.end()) {
                folders[static_cast<std::size_t>(same - files.begin())] = user;
                continue;
            }
            files.push_back(std::move(name));
            folders.push_back(user);
        }
    }
    if (files.empty())
        g.platform.warn("skidpelt: no cars found in " + g.paths.cars + (user.empty() ? "" : " or " + user));
}

void SelectCarDialog::File1_Click(const std::string& fileName) {
    selectedFile = fileName;
    GameState& s = g_.state;
    const auto listed = std::find(files.begin(), files.end(), fileName);
    const std::string folder =
        listed == files.end() ? std::string() : folders[static_cast<std::size_t>(listed - files.begin())];
    const std::string path = folder + "/" + fileName;
    // The box says "Invalid File"; why is said on standard error and, in the
    // same words, behind the box's details.
    const auto invalid = [&](const std::string& reason) {
        const std::string why = "invalid car file " + (folder.empty() ? fileName : path) + ": " + reason;
        g_.platform.warn("skidpelt: " + why);
        g_.platform.messageBoxWithDetails("Invalid File", "Skidpelt", why);
    };

    // Only a name from the list, never a path somewhere else.
    if (listed == files.end()) return invalid("not one of the listed cars");
    const FileContents file = g_.platform.readFile(path, kMaxCarFileBytes);
    if (!file.ok()) return invalid(describe(file.error));
    StateSink sink(s, folder);
    if (const auto read = carfiles::readCarValues(file.bytes, sink); read != carfiles::ReadResult::Ok)
        return invalid(carfiles::describe(read));

    const std::string pictureName = carfiles::windows1252ToUtf8(s.carPicture);
    const auto picturePath = carPicturePath(g_.platform, folder, s.carPicture);
    if (!picturePath)
        return invalid(s.carPicture.empty() ? "it names no picture"
                                            : "its picture " + pictureName + " lies outside " + folder);
    PictureRef pic = g_.platform.loadPicture(*picturePath);
    if (!pic) return invalid("its picture " + *picturePath + " cannot be read");
    if (const std::string tooLarge = carPictureRefusal(pic->width, pic->height); !tooLarge.empty())
        return invalid("its picture " + *picturePath + " is " + tooLarge);

    image = std::move(pic);
    nameText = carfiles::windows1252ToUtf8(s.carName);
    accelText = std::to_string(s.carAccel);
    brakingText = std::to_string(s.carBraking);
    coastingText = std::to_string(s.carCoasting);
    damageText = std::to_string(s.carDamageLimit);
    commentsText = carfiles::windows1252ToUtf8(s.carComments);
}

// Nothing is copied here, because File1_Click has already put the values in the state.
void SelectCarDialog::cmdOK_Click() { closed = true; }

// Empties the car values that File1_Click stored, so no selection remains in the state.
void SelectCarDialog::cmdCancel_Click() {
    GameState& s = g_.state;
    s.carPicture.clear();
    s.carName.clear();
    s.carComments.clear();
    s.carAccel = 0;
    s.carBraking = 0;
    s.carCoasting = 0;
    s.carDamageLimit = 0;
    s.carFolder.clear();
}

void SelectCarDialog::Form_Unload() { closed = true; }

RoundOverDialog::RoundOverDialog(Game& g) : g_(g) {
    GameState& s = g.state;
    for (int code = 1; code <= kSpeciesCodes; ++code) rows[code - 1].name = kSpecies[code].reportName;

    if (s.outOfTime) {
        roundEnd = RoundEnd::OutOfTime;
        headline = "You ran out of time";
    } else if (s.roundWon) {
        roundEnd = RoundEnd::Won;
        headline = "You hit " + std::to_string(s.animalsRequired) + " animals";
        bonus = std::to_string(s.timeBonus);
    } else if (s.wrecked) {
        roundEnd = RoundEnd::Wrecked;
        headline = "You wrecked your brand new car.";
    }

    // The rows of the species the round could produce.
    if (s.skill >= 1 && s.skill <= 4) {
        for (int code = 1; code <= kSpeciesCodes; ++code) {
            Row& row = rows[code - 1];
            if (kSpecies[code].reportFromSkill <= s.skill) row.count = std::to_string(s.smiteCounts[code]);
            else row.nameVisible = false;
        }
    }

    s.outOfTime = false;
    s.roundWon = false;
}

void RoundOverDialog::Command1_Click() {
    for (int code = 1; code <= kSpeciesCodes; ++code) g_.state.smiteCounts[code] = 0;
    closed = true;
}

// statusText is declared before g_ and so is initialised first, which is why it reads the
// parameter g and not the member.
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

// Types the message one character per tick. With a text of three characters, ticks 1 to 3 append
// them, tick 4 raises the count to 4 and shows the buttons, and later ticks leave the count at 4.
void WinGameDialog::Timer1_Timer() {
    // Past the end nothing changes, so the count need not go further.
    if (charsShown <= static_cast<i16>(challengeMessage.size())) charsShown = add16(charsShown, 1);
    if (charsShown > static_cast<i16>(challengeMessage.size())) {
        showbuttons();
        return;
    }
    // charsShown was raised above and counts from 1, so the new character sits one index lower.
    typed += challengeMessage[static_cast<std::size_t>(charsShown - 1)];
}

void WinGameDialog::showbuttons() { buttonsVisible = true; }

void WinGameDialog::accept() { g_.platform.endProgram(); }

void WinGameDialog::decline() { g_.platform.endProgram(); }

bool isClosed(const ModalDialog& dialog) {
    return std::visit([](const auto* d) { return d->closed; }, dialog);
}

SplashWindow::SplashWindow() : versionLine("Version " + VersionText()) {}

// The first tick gives 1 and returns false, the second gives 2 and returns true.
bool SplashWindow::Timer1_Timer() {
    splashTicks = add16(splashTicks, 1);
    return splashTicks >= 2;
}

}  // namespace skidpelt
