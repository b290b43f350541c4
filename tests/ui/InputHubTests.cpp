#include <QAction>
#include <QDialog>
#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "UiFixture.h"
#include "disk/Files.h"
#include "replay/Digest.h"
#include "replay/Replayer.h"

namespace skidpelt::ui::test {
namespace {

using Source = InputHub::Source;

// The key presses and releases the game was handed, as the recording has them.
std::vector<std::string> keysHanded(const std::vector<std::uint8_t>& bytes) {
    std::vector<std::string> out;
    for (replay::Reader r(bytes); replay::Event* e = r.peek(); r.pop()) {
        if (const auto* k = std::get_if<replay::KeyDown>(&e->record)) out.push_back("down " + std::to_string(k->code));
        if (const auto* k = std::get_if<replay::KeyUp>(&e->record)) out.push_back("up " + std::to_string(k->code));
    }
    return out;
}

class InputHubTest : public UiTest {
protected:
    // Kept in memory too, so that what the game was handed can be read back.
    PlayOptions options() const override { return {folder, {}, 7, recording()}; }
    files::GrowingFile recordFile() const override {
        files::GrowingFile f;
        EXPECT_EQ(f.open(recording()), "");
        return f;
    }
    // A process that runs a death test has a folder of its own; the file is the first one's.
    std::string recording() const {
        if (const char* shared = std::getenv(kShared)) return shared;
        const std::string path = folder + "/kept.skr";
        ::setenv(kShared, path.c_str(), 1);
        return path;
    }
    void TearDown() override {
        ::unsetenv(kShared);
        UiTest::TearDown();
    }
    static constexpr const char* kShared = "SKIDPELT_TEST_RECORDING";
};

TEST_F(InputHubTest, KeyboardAndPadAreOneKeyboardToTheGame) {
    showMain();
    struct Case {
        const char* what;
        const char* steps;  // K or P, then + (a press or a repeat) or - and the key; L: the keyboard lost
        std::vector<std::string> handed;
    };
    const Case cases[] = {
        {"held on both, it goes up when the last lets go", "K+38 P+38 K-38 P-38", {"down 38", "up 38"}},
        {"the first to press it repeats, the other's repeats are left out", "P+38 K+38 P+38 K+38 P-38 K+38 K-38",
         {"down 38", "down 38", "down 38", "up 38"}},
        {"a release the keyboard never saw is not passed on", "K+37 L K-37", {"down 37"}},
        {"the pad goes on holding while the keyboard is away", "K+39 P+39 L P+39 P-39",
         {"down 39", "down 39", "up 39"}},
        {"no press, no release", "K-40 P-40", {}},
        {"a key with no code", "K+0 K+256 K-0", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::size_t before = keysHanded(hub->recorder().bytes()).size();
        std::istringstream steps(c.steps);
        for (std::string step; steps >> step;) {
            if (step == "L") {
                hub->keyboardLost();
                continue;
            }
            const Source from = step[0] == 'K' ? Source::Keyboard : Source::Pad;
            const int vk = std::stoi(step.substr(2));
            if (step[1] == '+') hub->keyDown(from, vk, 0);
            else hub->keyUp(from, vk, 0);
        }
        const auto all = keysHanded(hub->recorder().bytes());
        EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<long>(before), all.end()), c.handed);
    }
}

// A car file that is a link to a file elsewhere, a secret say: clicked, it is
// refused with "Invalid File", and the replay keeps the refusal, never the file.
TEST_F(InputHubTest, ACarFileLinkedToASecretLeavesNoByteOfItInTheReplay) {
    const std::string secret = "the shed, the bank and the mail all open with hunter2\n";
    std::ofstream(folder + "/secret.txt") << secret;
    std::filesystem::create_symlink(folder + "/secret.txt", folder + "/cars/aaa_link.cfo");
    // From the start, as the program runs: a replay begins there.
    program->start();
    QTRY_VERIFY_WITH_TIMEOUT(platform->mainWindow() && platform->mainWindow()->isVisible(), 5000);
    onModal([this](QWidget*) {
        onModal([](QWidget* box) { static_cast<QDialog*>(box)->accept(); });  // "Invalid File"
        hub->hand(replay::CarClicked{"aaa_link.cfo"});
        hub->hand(replay::CarCloseBox{});
    });
    hub->hand(replay::Menu{replay::MenuCommand::NewGame});

    std::vector<std::uint8_t> bytes = hub->recorder().bytes();
    const std::vector<std::uint8_t> end = const_cast<replay::Recorder&>(hub->recorder()).endingNow();
    bytes.insert(bytes.end(), end.begin(), end.end());
    // Not even a few bytes of it in a row.
    for (std::size_t at = 0; at + 4 <= secret.size(); ++at)
        EXPECT_EQ(std::search(bytes.begin(), bytes.end(), secret.begin() + at, secret.begin() + at + 4), bytes.end())
            << secret.substr(at, 4);
    const replay::Outcome out = replay::verify(bytes);
    EXPECT_TRUE(out.ok) << out.error;
    // What it does keep: the refusal, the file's size and its digest.
    bool found = false;
    for (replay::Reader r(bytes); replay::Event* e = r.peek(); r.pop()) {
        const auto* f = std::get_if<replay::CarFileRead>(&e->record);
        if (!f || f->path != "cars/aaa_link.cfo") continue;
        found = true;
        EXPECT_EQ(f->size, secret.size());
        EXPECT_EQ(f->digest, replay::sha256({reinterpret_cast<const std::uint8_t*>(secret.data()), secret.size()}));
        EXPECT_EQ(f->taken.values, 0);
        EXPECT_EQ(f->taken.result, carfiles::ReadResult::TextTooLong);
    }
    EXPECT_TRUE(found);
}

// Ending the program exits at once, so each way runs in a process of its own.
TEST_F(InputHubTest, TheRecordingIsWrittenWhenTheProgramEnds) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const struct {
        const char* what;
        std::function<void(MainWindow&)> end;
    } ways[] = {
        {"Exit", [](MainWindow& w) { w.exitAction()->trigger(); }},
        {"the close box", [](MainWindow& w) { w.close(); }},
        {"a signal over a dialog", [this](MainWindow&) {
             onModal([this](QWidget*) { hub->quit(); });
             hub->hand(replay::Menu{replay::MenuCommand::About});
         }},
    };
    // Each way into a file of its own, which the death test's process opens as it
    // starts, as the program does.
    const std::string first = recording();
    int n = 0;
    for (const auto& way : ways) {
        SCOPED_TRACE(way.what);
        const std::string file = first + "." + std::to_string(n++);
        ::setenv(kShared, file.c_str(), 1);
        EXPECT_EXIT(
            {
                // From the start, as the program runs: a replay begins there.
                program->start();
                MainWindow& w = *platform->mainWindow();
                QTRY_VERIFY_WITH_TIMEOUT(w.isVisible(), 5000);
                hub->keyDown(Source::Keyboard, 'G', 0);
                way.end(w);
                std::_Exit(1);
            },
            ::testing::ExitedWithCode(0), "replay written to " + file);
        // A death test's own process passes here too, before its file is written.
        const files::ReadOutcome f = files::readRegularFile(file, replay::kMaxReplayBytes);
        EXPECT_TRUE(f.ok()) << files::describe(f.error);
        if (!f.ok()) continue;
        const replay::Outcome out = replay::verify(f.bytes);
        EXPECT_TRUE(out.ok) << out.error;
        EXPECT_EQ(keysHanded(f.bytes), std::vector<std::string>{"down 71"});
    }
}

}  // namespace
}  // namespace skidpelt::ui::test
