#include "DataFolder.h"
#include "animals/Smite.h"
#include "disk/CarFiles.h"

#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <vector>

namespace {

using assettest::dataFolder;
using skidpelt::carfiles::CarRecord;

// What one car file should hold; the picture is both the name stored in the record and a file in
// the same folder.
struct SampleCar {
    const char* file;
    const char* picture;
    std::int16_t accel, braking, coasting, damageLimit;
};

// The three characters: all-rounder, quick but fragile, slow but tough.
const SampleCar kCars[] = {
    {"hatch.cfo", "hatch.gif", 11, 22, 3, 680},
    {"stinger.cfo", "stinger.gif", 24, 14, 1, 645},
    {"hauler.cfo", "hauler.gif", 5, 40, 6, 740},
};

// GoogleTest finds this by argument-dependent lookup and shows the file name where it would
// otherwise dump the struct's bytes.
void PrintTo(const SampleCar& c, std::ostream* os) { *os << c.file; }

class SampleCarTest : public testing::TestWithParam<SampleCar> {};

TEST_P(SampleCarTest, ReadsBackWithItsValuesAndPicture) {
    const SampleCar& want = GetParam();
    const auto folder = dataFolder() / "cars";
    const auto car = skidpelt::carfiles::readCarRecord(folder / want.file);
    ASSERT_TRUE(car.has_value());
    EXPECT_EQ(car->picture, want.picture);
    EXPECT_EQ(car->accel, want.accel);
    EXPECT_EQ(car->braking, want.braking);
    EXPECT_EQ(car->coasting, want.coasting);
    EXPECT_EQ(car->damageLimit, want.damageLimit);

    // Shown in the chooser as they are, so plain printable ASCII.
    for (const std::string& text : {car->name, car->comments}) {
        EXPECT_FALSE(text.empty());
        EXPECT_TRUE(std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7f; })) << text;
    }

    const auto picture = skidpelt::carfiles::picturePathOnDisk(folder, car->picture);
    ASSERT_TRUE(picture.has_value());
    const QImage img(QString::fromStdString(*picture));
    EXPECT_FALSE(img.isNull());
}

// The file's stem becomes the test's suffix, such as "hatch". GoogleTest wants these unique and
// made of letters, digits and underscores, which binds the names of new car files.
INSTANTIATE_TEST_SUITE_P(Shipped, SampleCarTest, testing::ValuesIn(kCars),
                         [](const auto& info) { return std::filesystem::path(info.param.file).stem().string(); });

// CIEDE2000 colour difference of two sRGB colours; about 2 is just noticeable,
// 20 and more reads as a different colour at a glance.
double deltaE2000(QRgb a, QRgb b) {
    // sRGB to CIELAB: undo the gamma, go to XYZ, divide by the white point, then take the
    // cube-root scale.
    auto lab = [](QRgb c) {
        auto lin = [](int v) {
            const double x = v / 255.0;
            return x <= 0.04045 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
        };
        const double r = lin(qRed(c)), g = lin(qGreen(c)), bl = lin(qBlue(c));
        // The divisors are the white point, so white comes out near 1 on each axis and greys get a
        // and b near 0.
        const double x = (0.4124 * r + 0.3576 * g + 0.1805 * bl) / 0.95047;
        const double y = 0.2126 * r + 0.7152 * g + 0.0722 * bl;
        const double z = (0.0193 * r + 0.1192 * g + 0.9505 * bl) / 1.08883;
        // Near black a straight line replaces the cube root, whose slope grows without bound at 0.
        auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116; };
        return std::array<double, 3>{116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
    };
    const auto [L1, a1, b1] = lab(a);
    const auto [L2, a2, b2] = lab(b);
    constexpr double kPi = 3.14159265358979323846, k25 = 6103515625.0;  // 25^7
    auto rad = [](double deg) { return deg * kPi / 180; };
    const double cBar = (std::hypot(a1, b1) + std::hypot(a2, b2)) / 2;
    // Stretches the a axis by up to half for near-greys; for vivid colours the factor falls
    // towards 0.
    const double g = 0.5 * (1 - std::sqrt(std::pow(cBar, 7) / (std::pow(cBar, 7) + k25)));
    const double a1p = (1 + g) * a1, a2p = (1 + g) * a2;
    const double c1 = std::hypot(a1p, b1), c2 = std::hypot(a2p, b2);
    auto hue = [&](double bb, double ap) {
        const double h = std::atan2(bb, ap) * 180 / kPi;
        return h < 0 ? h + 360 : h;
    };
    const double h1 = hue(b1, a1p), h2 = hue(b2, a2p);
    // The short way round the hue circle: from 350 to 10 degrees is -340, which becomes +20. A
    // grey has no hue, so its difference is 0.
    double dh = h2 - h1;
    if (c1 * c2 == 0) dh = 0;
    else if (dh > 180) dh -= 360;
    else if (dh < -180) dh += 360;
    // dH is a chord length, not an angle, so that it can be combined with dL and dC.
    const double dL = L2 - L1, dC = c2 - c1, dH = 2 * std::sqrt(c1 * c2) * std::sin(rad(dh / 2));
    const double lBar = (L1 + L2) / 2, cpBar = (c1 + c2) / 2;
    double hBar = h1 + h2;
    // The mean must also respect the wrap: 350 and 10 average to 360, not 180. With a grey, whose
    // hue is 0, the plain sum is the other colour's hue.
    if (c1 * c2 != 0) hBar = std::abs(h1 - h2) > 180 ? (h1 + h2 + 360) / 2 : (h1 + h2) / 2;
    const double t = 1 - 0.17 * std::cos(rad(hBar - 30)) + 0.24 * std::cos(rad(2 * hBar)) +
                     0.32 * std::cos(rad(3 * hBar + 6)) - 0.2 * std::cos(rad(4 * hBar - 63));
    const double dTheta = 30 * std::exp(-std::pow((hBar - 275) / 25, 2));
    const double rc = 2 * std::sqrt(std::pow(cpBar, 7) / (std::pow(cpBar, 7) + k25));
    // The divisors sl, sc and sh weaken a difference where the eye is less sensitive: sl is 1 at
    // mid lightness and grows towards black and white.
    const double sl = 1 + 0.015 * std::pow(lBar - 50, 2) / std::sqrt(20 + std::pow(lBar - 50, 2));
    const double sc = 1 + 0.045 * cpBar, sh = 1 + 0.015 * cpBar * t;
    // Couples chroma and hue differences for blues, around 275 degrees; elsewhere dTheta fades to
    // almost nothing.
    const double rt = -std::sin(rad(2 * dTheta)) * rc;
    return std::sqrt(std::pow(dL / sl, 2) + std::pow(dC / sc, 2) + std::pow(dH / sh, 2) + rt * (dC / sc) * (dH / sh));
}

TEST(ColourDifference, MatchesPublishedPairs) {
    // Through the sRGB conversion: identical colours, black against white
    // (the whole lightness scale) and red against blue.
    EXPECT_NEAR(deltaE2000(qRgb(200, 30, 40), qRgb(200, 30, 40)), 0, 1e-9);
    // Mean lightness is 50 here, so sl is 1 and the whole 100 remains.
    EXPECT_NEAR(deltaE2000(qRgb(255, 255, 255), qRgb(0, 0, 0)), 100, 0.5);
    EXPECT_NEAR(deltaE2000(qRgb(255, 0, 0), qRgb(0, 0, 255)), 52.9, 0.5);
}

// Every colour the splatter rule can paint: the five fixed ones, and full red
// over the green and blue left by any colour before it (nothing, at the start).
std::vector<QRgb> bloodColours() {
    std::vector<QRgb> out;
    const auto& table = skidpelt::kBloodColours;
    // Entry 1 gives only its red, first over nothing and then over each later entry's green and
    // blue. Entry 0 is not used, so six entries yield 1 + 2 * 4 = 9 colours.
    out.push_back(qRgb(table[1].red, 0, 0));
    for (std::size_t k = 2; k < table.size(); ++k) {
        out.push_back(qRgb(table[k].red, table[k].green, table[k].blue));
        out.push_back(qRgb(table[1].red, table[k].green, table[k].blue));
    }
    return out;
}

// Blood lands on the top fifth of the car. Each colour that covers a real part
// of it (a tenth or more of its painted pixels) must set off every blood colour.
TEST_P(SampleCarTest, EveryBloodColourShowsOnItsBonnet) {
    const auto folder = dataFolder() / "cars";
    const auto car = skidpelt::carfiles::readCarRecord(folder / GetParam().file);
    ASSERT_TRUE(car.has_value());
    const QImage img = QImage(QString::fromStdString((folder / car->picture).string())).convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(img.isNull());
    std::map<QRgb, int> bonnet;
    int painted = 0;
    for (int y = 0; y < img.height() / 5; ++y)
        for (int x = 0; x < img.width(); ++x)
            if (const QRgb px = img.pixel(x, y); qAlpha(px) == 255) {
                // Only fully opaque pixels count, so see-through surroundings and soft edges do
                // not dilute the shares.
                ++bonnet[px];
                ++painted;
            }
    // Without this a blank bonnet would pass, as the loop below would have nothing to check.
    ASSERT_GT(painted, 0);
    for (const auto& [paint, count] : bonnet) {
        // A tenth without fractions: of 250 painted pixels, a colour with 25 is checked and one
        // with 24 is skipped.
        if (count * 10 < painted) continue;
        for (QRgb blood : bloodColours())
            EXPECT_GE(deltaE2000(paint, blood), 20)
                << std::hex << "blood " << blood << " on paint " << paint << " covering " << std::dec << count << " of "
                << painted << " pixels";
    }
}

TEST(SampleCars, NamesTellThemApart) {
    std::vector<std::string> names;
    for (const auto& c : kCars) {
        const auto car = skidpelt::carfiles::readCarRecord(dataFolder() / "cars" / c.file);
        ASSERT_TRUE(car.has_value()) << c.file;
        names.push_back(car->name);
    }
    // Sorting puts equal names side by side, where adjacent_find can see them.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end());
}

}  // namespace
