// Hostile files where the game expects a picture: each is refused at once or
// loaded, and none blocks or floods the game.
#include <QImageWriter>
#include <QMessageBox>
#include <sys/stat.h>

#include <fstream>

#include "UiFixture.h"
#include "support/HangGuard.h"

namespace skidpelt::ui::test {
namespace {

namespace fs = std::filesystem;
using skidpelt::test::FifoWatchdog;

class PictureLoadTest : public UiTest {
protected:
    fs::path cars() const { return fs::path(folder) / "cars"; }
    static std::vector<char> bytesOf(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    static void write(const fs::path& p, const std::vector<char>& b) {
        std::ofstream(p, std::ios::binary).write(b.data(), static_cast<std::streamsize>(b.size()));
    }
    const fs::path gif = fs::path(SKIDPELT_TEST_DATA_DIR) / "cars" / "hatch.gif";  // 50 x 80
};

TEST_F(PictureLoadTest, HostileFilesAreRefusedAtOnceOrLoaded) {
    const fs::path c = cars();
    write(c / "good.gif", bytesOf(gif));
    auto half = bytesOf(gif);
    half.resize(half.size() / 2);
    write(c / "truncated.gif", half);
    write(c / "empty.gif", {});
    std::ofstream(c / "text.gif") << "not a picture at all";
    ASSERT_EQ(::mkfifo((c / "fifo.gif").c_str(), 0600), 0);
    fs::create_directory(c / "folder.gif");
    fs::create_symlink("/dev/zero", c / "zero.gif");
    {
        // One colour compresses to a small file; decoded it would take 100 MB.
        QImage huge(5000, 5000, QImage::Format_Indexed8);
        huge.setColorTable({0xFF000000u});
        huge.fill(0);
        QImageWriter w(QString::fromStdString((c / "huge.png").string()));
        w.setQuality(0);
        ASSERT_TRUE(w.write(huge));
        ASSERT_LT(fs::file_size(c / "huge.png"), 100'000u);
    }

    const struct {
        const char* name;
        int width;  // 0: refused
    } cases[] = {
        {"good.gif", 50},
        {"truncated.gif", 50},  // the rows it has; the rest left blank
        {"empty.gif", 0},
        {"text.gif", 0},
        {"fifo.gif", 0},
        {"folder.gif", 0},
        {"zero.gif", 0},
        {"huge.png", 0},
        {"missing.gif", 0},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        FifoWatchdog dog(c / "fifo.gif");
        const PictureRef pic = platform->loadPicture((c / row.name).string());
        ASSERT_FALSE(dog.released()) << "blocked";
        EXPECT_EQ(pic ? pic->width : 0, row.width);
    }
}

// The car dialog lists the files, then one is swapped for a FIFO before the
// player picks the car: "Invalid File" at once, not a game stuck in open().
TEST_F(PictureLoadTest, AFileSwappedForAFifoAfterListingIsInvalid) {
    for (const char* swapped : {"testa.png", "testa.cfo"}) {
        SCOPED_TRACE(swapped);
        SelectCarDialog dialog(*game);
        ASSERT_EQ(dialog.files, std::vector<std::string>{"testa.cfo"});
        const fs::path p = cars() / swapped;
        const auto kept = bytesOf(p);
        fs::remove(p);
        ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0);

        QString said;
        onModal([&](QWidget* box) {
            if (auto* m = qobject_cast<QMessageBox*>(box)) said = m->text();
            box->close();
        });
        {
            FifoWatchdog dog(p);
            dialog.File1_Click("testa.cfo");
            ASSERT_FALSE(dog.released()) << "blocked";
        }
        EXPECT_EQ(said, "Invalid File");
        EXPECT_FALSE(dialog.image);
        fs::remove(p);
        write(p, kept);
    }
}

}  // namespace
}  // namespace skidpelt::ui::test
