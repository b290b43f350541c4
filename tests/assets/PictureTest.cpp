#include "DataFolder.h"

#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
#include <unistd.h>

namespace {

using assettest::dataFolder;

// One row of the sprite table: a path relative to the data folder and the size in pixels the
// picture is held to.
struct Picture {
    const char* file;
    int width, height;
};

// Everything the road draws, at the size the field's geometry was laid out for:
// the hit test takes an animal's size from its picture, so a redraw keeps it.
const Picture kSprites[] = {
    {"graphics/animals/rabbit.gif", 35, 22},   {"graphics/animals/squirrel.gif", 38, 24},
    {"graphics/animals/kitty.gif", 36, 22},    {"graphics/animals/opossum.gif", 40, 22},
    {"graphics/animals/doggie.gif", 52, 34},   {"graphics/animals/child.gif", 24, 40},
    {"graphics/animals/granny.gif", 24, 40},   {"graphics/animals/doe.gif", 70, 44},
    {"graphics/animals/rabblood.gif", 39, 32}, {"graphics/animals/rabblood2.gif", 48, 36},
    {"graphics/obs/cone.gif", 20, 24},         {"cars/hatch.gif", 50, 80},
    {"cars/stinger.gif", 50, 80},              {"cars/hauler.gif", 50, 80},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Picture.
// Without it a failing row would be shown as raw bytes.
void PrintTo(const Picture& p, std::ostream* os) { *os << p.file; }

class SpriteTest : public testing::TestWithParam<Picture> {};

TEST_P(SpriteTest, LoadsAtItsSizeWithTheRoadShowingAround) {
    const Picture& p = GetParam();
    const QImage img(QString::fromStdString((dataFolder() / p.file).string()));
    ASSERT_FALSE(img.isNull());
    EXPECT_EQ(img.size(), QSize(p.width, p.height));
    ASSERT_TRUE(img.hasAlphaChannel());

    int border = 0, clearBorder = 0, opaque = 0;
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) {
            const QRgb px = img.pixel(x, y);
            const bool clear = qAlpha(px) == 0;
            if (!clear) {
                ++opaque;
                // The game takes this grey for a car's clean background.
                EXPECT_NE(px | 0xff000000, qRgb(128, 128, 128)) << "road grey at " << x << "," << y;
            }
            if (x == 0 || y == 0 || x == img.width() - 1 || y == img.height() - 1) {
                ++border;
                clearBorder += clear;
            }
        }
    }
    EXPECT_GT(opaque, img.width() * img.height() / 5) << "hardly anything drawn";
    EXPECT_GT(clearBorder * 2, border) << "the figure fills its frame, no road shows around it";
}

// Test names must be unique and hold only letters, digits and underscores, so the folder and
// extension are dropped: "cars/hatch.gif" becomes hatchCar. Two rows with the same stem would
// clash unless just one of them is a car.
INSTANTIATE_TEST_SUITE_P(Road, SpriteTest, testing::ValuesIn(kSprites), [](const auto& info) {
    std::string name = std::filesystem::path(info.param.file).stem().string();
    return name + (std::string(info.param.file).starts_with("cars/") ? "Car" : "");
});

// How an animal stands off the road and the verge at 1x: as WCAG contrast
// ratios, its body's mean against each ground and the share of its pixels that
// differ from that ground by at least 1.5, a lit side or a shadow or rim; and
// as the median colour difference of its pixels from the ground (CIE76 in
// CIELAB), which a coat of the road's own lightness but another hue still wins.
double luminance(QRgb c) {
    auto linear = [](int v) {
        const double x = v / 255.0;
        return x <= 0.04045 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(qRed(c)) + 0.7152 * linear(qGreen(c)) + 0.0722 * linear(qBlue(c));
}

double contrast(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

std::array<double, 3> cieLab(QRgb c) {
    auto linear = [](int v) {
        const double x = v / 255.0;
        return x <= 0.04045 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
    };
    const double r = linear(qRed(c)), g = linear(qGreen(c)), b = linear(qBlue(c));
    const double x = (0.4124564 * r + 0.3575761 * g + 0.1804375 * b) / 0.95047;
    const double y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b;
    const double z = (0.0193339 * r + 0.1191920 * g + 0.9503041 * b) / 1.08883;
    auto f = [](double t) { return t > 216.0 / 24389 ? std::cbrt(t) : t * 24389.0 / 27 / 116 + 16.0 / 116; };
    return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

double deltaE76(QRgb a, QRgb b) {
    const auto p = cieLab(a), q = cieLab(b);
    return std::hypot(p[0] - q[0], p[1] - q[1], p[2] - q[2]);
}

TEST(AnimalSprites, StandOffTheRoadAndTheVerge) {
    const char* animals[] = {"rabbit", "squirrel", "kitty", "opossum", "doggie", "child", "granny", "doe"};
    const struct {
        const char* name;
        QRgb colour;
    } grounds[] = {{"road", qRgb(128, 128, 128)}, {"verge", qRgb(0, 192, 0)}};
    std::string table = "           road mean  road apart  road dE  verge mean  verge apart  verge dE\n";
    char cell[64];
    for (const char* animal : animals) {
        const QImage img(QString::fromStdString((dataFolder() / "graphics/animals" / (std::string(animal) + ".gif")).string()));
        ASSERT_FALSE(img.isNull()) << animal;
        std::snprintf(cell, sizeof cell, "%-9s", animal);
        table += cell;
        for (const auto& g : grounds) {
            const double ground = luminance(g.colour);
            double sum = 0;
            int opaque = 0, apart = 0;
            std::vector<double> differences;
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x) {
                    const QRgb px = img.pixel(x, y);
                    if (qAlpha(px) == 0) continue;
                    ++opaque;
                    sum += luminance(px);
                    apart += contrast(luminance(px), ground) >= 1.5;
                    differences.push_back(deltaE76(px, g.colour));
                }
            const double share = double(apart) / opaque;
            std::nth_element(differences.begin(), differences.begin() + long(differences.size() / 2), differences.end());
            const double median = differences[differences.size() / 2];
            std::snprintf(cell, sizeof cell, " %10.2f %11.2f %8.1f", contrast(sum / opaque, ground), share, median);
            table += cell;
            EXPECT_GE(share, 0.6) << animal << " melts into the " << g.name;
            EXPECT_GE(median, 40) << animal << " is hard to tell from the " << g.name;
        }
        table += "\n";
    }
    std::printf("%s", table.c_str());
}

TEST(WindowPictures, TitleAndIconHaveTheirSizes) {
    const QImage title(QString::fromStdString((dataFolder() / "graphics/title.png").string()));
    ASSERT_FALSE(title.isNull());
    EXPECT_EQ(title.size(), QSize(397, 214));
    EXPECT_EQ(qAlpha(title.pixel(0, 0)), 255) << "the splash window shows no desktop through it";

    const QImage icon(QString::fromStdString((dataFolder() / "graphics/icon.png").string()));
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(icon.size(), QSize(64, 64));
    EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0) << "rounded corners let the desktop show";
    EXPECT_EQ(qAlpha(icon.pixel(32, 32)), 255);
}

// The desktop's icons. At the small sizes the picture must still say "red car,
// red splat", which a shrunken big picture does not: a good share of car red.
struct Icon {
    int size;
    // A share of 0 passes for any picture, since the count of red pixels is never below 0.
    double minRedShare;  // of all pixels; 0 where no check is made
};
const Icon kIcons[] = {{16, 0.15}, {24, 0.15}, {32, 0.15}, {48, 0.15}, {64, 0.15}, {128, 0}, {256, 0}};

void PrintTo(const Icon& i, std::ostream* os) { *os << i.size << " px"; }

class IconTest : public testing::TestWithParam<Icon> {};

TEST_P(IconTest, HasItsSizeRoundedCornersAndReads) {
    const Icon& want = GetParam();
    // Each size has its own folder, such as 16x16 for the row with size 16.
    const auto dir = std::to_string(want.size) + "x" + std::to_string(want.size);
    const QImage icon(QString::fromStdString((dataFolder() / "icons/hicolor" / dir / "apps/skidpelt.png").string()));
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(icon.size(), QSize(want.size, want.size));
    EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0) << "rounded corners let the desktop show";
    EXPECT_EQ(qAlpha(icon.pixel(want.size / 2, want.size / 2)), 255);
    int red = 0;
    for (int y = 0; y < icon.height(); ++y)
        for (int x = 0; x < icon.width(); ++x) {
            const QRgb px = icon.pixel(x, y);
            // Adds 1 for a fully opaque pixel with strong red and weak green and blue, so
            // half-transparent edge pixels don't count.
            red += qAlpha(px) == 255 && qRed(px) > 150 && qGreen(px) < 100 && qBlue(px) < 100;
        }
    // The share is taken of the whole square, clear corners included: at size 16, 0.15 * 256 is
    // 38.4, so 39 red pixels are needed.
    EXPECT_GE(red, want.minRedShare * want.size * want.size);
}

INSTANTIATE_TEST_SUITE_P(Hicolor, IconTest, testing::ValuesIn(kIcons),
                         [](const auto& info) { return "px" + std::to_string(info.param.size); });

// The data is installed for everyone, so it must not inherit a private umask
// from whoever built it.
TEST(AssetFiles, AreReadableByEveryoneWhateverTheUmask) {
    namespace fs = std::filesystem;
    // The process id keeps test runs going on at the same time out of each other's folder. A
    // folder left by an earlier process with the same id is removed first, so old files can't be
    // counted.
    const fs::path out = fs::temp_directory_path() / ("skidpelt-assets-" + std::to_string(::getpid()));
    fs::remove_all(out);
    // The umask is set in the shell that system() starts, so this test process keeps its own.
    // Under 077 a plainly created file ends up 0600 and a folder 0700, so the modes expected below
    // appear only if the generator sets them itself. The offscreen platform lets Qt run without a
    // display.
    const std::string command = "umask 077 && QT_QPA_PLATFORM=offscreen '" SKIDPELT_TEST_ASSETGEN "' '" +
                                out.string() + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    int files = 0;
    for (const auto& e : fs::recursive_directory_iterator(out)) {
        // The mask keeps the set-id and sticky bits as well, so a folder with mode 02755 would not
        // match 0755.
        const auto mode = e.status().permissions() & fs::perms::mask;
        const auto rel = fs::relative(e.path(), out).string();
        if (e.is_directory()) {
            EXPECT_EQ(mode, fs::perms(0755)) << rel;
        } else {
            ++files;
            EXPECT_EQ(mode, fs::perms(0644)) << rel;
        }
    }
    // Guards against a run that succeeds but writes next to nothing, where the loop above would
    // have little to check.
    EXPECT_GT(files, 30) << "the generator wrote hardly anything";
    fs::remove_all(out);
}

TEST(AssetFiles, EveryFileTheGameNamesIsThere) {
    const char* named[] = {
        "graphics/animals/rabbit.gif", "graphics/animals/squirrel.gif", "graphics/animals/kitty.gif",
        "graphics/animals/opossum.gif", "graphics/animals/doggie.gif",  "graphics/animals/child.gif",
        "graphics/animals/granny.gif",  "graphics/animals/doe.gif",     "graphics/animals/rabblood.gif",
        "graphics/animals/rabblood2.gif", "graphics/obs/cone.gif",      "graphics/icon.png",
        "graphics/title.png",           "sounds/tornoff2.wav",          "sounds/ddeath.wav",
        "music/1.mid", "music/2.mid", "music/3.mid", "music/4.mid",
    };
    // A missing file ends the test at once, because file_size throws when there is nothing to
    // measure.
    for (const char* f : named) {
        const auto path = dataFolder() / f;
        ASSERT_TRUE(std::filesystem::is_regular_file(path)) << f;
        EXPECT_GT(std::filesystem::file_size(path), 0u) << f;
    }
    int carFiles = 0;
    // The extension is compared with its dot and its case, so "x.CFO" is not counted.
    for (const auto& e : std::filesystem::directory_iterator(dataFolder() / "cars"))
        carFiles += e.path().extension() == ".cfo";
    EXPECT_GE(carFiles, 3) << "the car chooser needs a few to choose from";
}

}  // namespace
