#pragma once
// The data folders as installed, so that the check of them at start reads its
// pictures, and the car files recorded sessions choose from with their
// pictures: the program's and the player's own.
#include <string>
#include <string_view>

#include "support/FakePlatform.h"

namespace skidpelt::test {

inline constexpr std::string_view kCarPictureBytes = "GIF89a our own car, not decoded by the fake";
inline constexpr std::string_view kNotACar = "my notes: the code to the shed is 4471\n";

inline void addReplayCars(FakePlatform& fake, const std::string& dir) {
    for (const char* sub : {"/cars", "/graphics", "/sounds", "/music", "/mine"}) fake.storeFolder(dir + sub);
    fake.storeCar(dir + "/cars/hatch.cfo", {"Hatch", "car.gif", "Nimble", 12, 20, 2, 100});
    fake.storeCar(dir + "/cars/nopic.cfo", {"NoPic", "missing.gif", "Gone", 9, 9, 9, 9});
    // Wide as the road, so everything that comes down it is hit.
    fake.storeCar(dir + "/cars/plough.cfo", {"Plough", "wide.gif", "", 200, 200, 0, 32000});
    fake.storeCar(dir + "/cars/brittle.cfo", {"Brittle", "wide.gif", "", 200, 200, 0, 3});
    fake.store(dir + "/cars/car.gif", kCarPictureBytes);
    fake.store(dir + "/cars/wide.gif", "GIF89a wide");
    fake.files[dir + "/cars/wide.gif"] = FakePlatform::makePicture(521, 40);
    // The player's own folder, with a plough of their own.
    fake.storeCar(dir + "/mine/mine.cfo", {"Mine", "own.gif", "", 200, 200, 0, 32000});
    fake.store(dir + "/mine/own.gif", "GIF89a the player's own");
    fake.files[dir + "/mine/own.gif"] = FakePlatform::makePicture(521, 40);
    fake.userCars = dir + "/mine";
    // Files the game refuses: one that is no car file (a link to the player's
    // notes, say), one cut short after its comments, one too large to read.
    fake.store(dir + "/mine/aaa_link.cfo", std::string(kNotACar));
    std::vector<std::uint8_t> cut = carfiles::encodeCarFile({"Short", "car.gif", "Cut off", 7, 7, 7, 7});
    cut.resize(300);
    fake.store(dir + "/cars/short.cfo", std::move(cut));
    fake.store(dir + "/cars/big.cfo", std::vector<std::uint8_t>((1u << 20) + 1, 0));
}

}  // namespace skidpelt::test
