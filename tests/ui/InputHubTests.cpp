#include <QAction>
#include <QDialog>
#include <QMessageBox>
#include <sys/mount.h>
#include <sys/stat.h>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <algorithm>
#include <fstream>
#include <set>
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

    // The program from its start, as a player runs it: a replay begins there.
    MainWindow& startProgram() {
        program->start();
        EXPECT_TRUE(QTest::qWaitFor([this] { return platform->mainWindow() && platform->mainWindow()->isVisible(); },
                                    60000));
        return *platform->mainWindow();
    }
    // New Game, the one car and OK: from here on the file holds this session.
    void pickTheCar() {
        onModal([this](QWidget*) {
            hub->hand(replay::CarClicked{"testa.cfo"});
            hub->hand(replay::CarOK{});
        });
        hub->hand(replay::Menu{replay::MenuCommand::NewGame});
    }
};

std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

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
    startProgram();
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
                MainWindow& w = startProgram();
                pickTheCar();
                hub->keyDown(Source::Keyboard, 'G', 0);
                way.end(w);
                std::_Exit(1);
            },
            ::testing::ExitedWithCode(0), "replay written to " + file);
        // A death test's own process passes here too, before its file is written.
        const FileContents f = files::readRegularFile(file, replay::kMaxReplayBytes);
        EXPECT_TRUE(f.ok()) << files::describe(f.error);
        if (!f.ok()) continue;
        const replay::Outcome out = replay::verify(f.bytes);
        EXPECT_TRUE(out.ok) << out.error;
        EXPECT_EQ(keysHanded(f.bytes), std::vector<std::string>{"down 71"});
    }
}

// A game that ends before a car is picked has nothing worth a replay: a file
// that was there is left byte for byte as it was.
TEST_F(InputHubTest, BeforeACarIsPickedTheFileIsLeftAsItWas) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const struct {
        const char* what;
        std::function<void(MainWindow&)> end;
    } ways[] = {
        {"Exit at the start", [](MainWindow& w) { w.exitAction()->trigger(); }},
        {"a signal with Select Car open, nothing picked", [this](MainWindow&) {
             onModal([this](QWidget*) { hub->quit(); });
             hub->hand(replay::Menu{replay::MenuCommand::NewGame});
         }},
    };
    const std::string older = "an older replay the player keeps";
    int n = 0;
    for (const auto& way : ways) {
        SCOPED_TRACE(way.what);
        const std::string file = folder + "/older" + std::to_string(n++) + ".skr";
        std::ofstream(file) << older;
        ::setenv(kShared, file.c_str(), 1);
        EXPECT_EXIT(
            {
                way.end(startProgram());
                std::_Exit(1);
            },
            ::testing::ExitedWithCode(0), "no car was picked, so the replay " + file + " is left as it was");
        EXPECT_EQ(fileText(file), older);
    }
}

// A kill at any moment leaves the session up to the last save, in the file that
// was there, with its inode, mode and other names.
TEST_F(InputHubTest, AKillLeavesTheSessionUpToTheLastSave) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string file = folder + "/killed.skr", other = folder + "/also.skr";
    std::ofstream(file) << "an older replay";
    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
    std::filesystem::create_hard_link(file, other);
    struct stat before {};
    ASSERT_EQ(::stat(file.c_str(), &before), 0);
    ::setenv(kShared, file.c_str(), 1);
    EXPECT_EXIT(
        {
            startProgram();
            pickTheCar();
            hub->keyDown(Source::Keyboard, 'G', 0);
            hub->saveRecording();  // as the timer does every two seconds
            hub->keyDown(Source::Keyboard, 'H', 0);
            std::raise(SIGKILL);
        },
        ::testing::KilledBySignal(SIGKILL), "");
    const FileContents f = files::readRegularFile(file, replay::kMaxReplayBytes);
    ASSERT_TRUE(f.ok());
    const replay::Outcome out = replay::verify(f.bytes);
    EXPECT_TRUE(out.ok) << out.error;
    EXPECT_EQ(keysHanded(f.bytes), std::vector<std::string>{"down 71"}) << "up to the save, not after";
    EXPECT_EQ(fileText(other), fileText(file));
    struct stat after {};
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    EXPECT_EQ(after.st_nlink, 2u);
}

// A disk that fills, a small file system of its own where we may mount one
// (the disk's own tests make writes fail by a file-size limit): the game plays
// on, says so once, and at the end in a box; the file holds the session to the
// last save that worked, and the exit status says the replay was not written.
TEST_F(InputHubTest, ASaveThatFailsLeavesTheLastGoodOneAndIsSaidOnce) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The death test's own process runs this again: it takes the parent's disk.
    constexpr const char* kSmall = "SKIDPELT_TEST_SMALL_DISK";
    if (!std::getenv(kSmall)) {
        const std::string dir = folder + "/small";
        std::filesystem::create_directory(dir);
        if (::mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=256k") != 0)
            GTEST_SKIP() << "no file system of our own to fill: " << std::strerror(errno);
        ::setenv(kSmall, dir.c_str(), 1);
    }
    const std::string small = std::getenv(kSmall);
    const std::string file = small + "/game.skr";
    ::setenv(kShared, file.c_str(), 1);
    const std::string why = "No space left on device";
    const auto fillUp = [&] {
            MainWindow& w = startProgram();
            pickTheCar();
            hub->keyDown(Source::Keyboard, 'G', 0);
            hub->saveRecording();
            {
                std::ofstream filler(small + "/filler", std::ios::binary);
                const std::string block(4096, 'x');
                while (filler.write(block.data(), block.size())) {
                }
            }
            testing::internal::CaptureStderr();
            // Enough to need more room than the file's last block has left.
            for (int i = 0; i < 3; ++i) {
                for (int k = 0; k < 2000; ++k) hub->keyDown(Source::Keyboard, 'H' + i, 0);
                hub->saveRecording();
            }
            onModal([](QWidget* box) {
                const std::string said = testing::internal::GetCapturedStderr();
                std::size_t lines = 0;
                for (std::size_t at = 0; (at = said.find("cannot write the replay", at)) != std::string::npos; ++at)
                    ++lines;
                // On one line, for the death test's pattern.
                std::fprintf(stderr, "said %zu times: %s; the box: %s\n", lines, said.substr(0, said.find('\n')).c_str(),
                             qPrintable(static_cast<QMessageBox*>(box)->text()));
                static_cast<QDialog*>(box)->accept();
            });
            w.exitAction()->trigger();
            std::_Exit(1);
    };
    const std::string said = "said 1 times: skidpelt: cannot write the replay " + file + ": " + why +
                             "; the box: The replay could not be written to " + file + ": " + why +
                             "\\. It holds the first 0:0. of this session\\.";
    EXPECT_EXIT(fillUp(), ::testing::ExitedWithCode(3), said);
    const FileContents f = files::readRegularFile(file, replay::kMaxReplayBytes);
    ::umount(small.c_str());
    ::unsetenv(kSmall);
    ASSERT_TRUE(f.ok());
    const replay::Outcome out = replay::verify(f.bytes);
    EXPECT_TRUE(out.ok) << out.error;
    const auto keys = keysHanded(f.bytes);
    EXPECT_EQ(std::set<std::string>(keys.begin(), keys.end()), std::set<std::string>{"down 71"}) << "the save that worked";
}

}  // namespace
}  // namespace skidpelt::ui::test
