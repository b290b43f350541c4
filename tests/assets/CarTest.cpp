#include "DataFolder.h"
#include "carfiles/CarFile.h"

#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>

namespace {

using assettest::dataFolder;
using skidpelt::carfiles::CarRecord;

struct SampleCar {
    const char* file;
    const char* picture;
    std::int16_t accel, braking, coasting, damageLimit;
};

// The three characters: all-rounder, quick but fragile, slow but tough.
const SampleCar kCars[] = {
    {"hatch.cfo", "hatch.gif", 11, 22, 3, 460},
    {"stinger.cfo", "stinger.gif", 18, 16, 2, 360},
    {"hauler.cfo", "hauler.gif", 6, 36, 5, 600},
};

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

    const auto picture = skidpelt::carfiles::safePicturePath(folder, car->picture);
    ASSERT_TRUE(picture.has_value());
    const QImage img(QString::fromStdString(picture->string()));
    EXPECT_FALSE(img.isNull());
}

INSTANTIATE_TEST_SUITE_P(Shipped, SampleCarTest, testing::ValuesIn(kCars),
                         [](const auto& info) { return std::filesystem::path(info.param.file).stem().string(); });

TEST(SampleCars, NamesTellThemApart) {
    std::vector<std::string> names;
    for (const auto& c : kCars) {
        const auto car = skidpelt::carfiles::readCarRecord(dataFolder() / "cars" / c.file);
        ASSERT_TRUE(car.has_value()) << c.file;
        names.push_back(car->name);
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end());
}

}  // namespace
