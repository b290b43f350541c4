#pragma once
#include "carfiles/CarFile.h"

#include <QImage>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace assetgen {

// A picture and where it goes, relative to the data folder.
struct Sprite {
    std::string file;
    QImage image;
};

// The animals, the two blood splats and the traffic cone.
std::vector<Sprite> roadSprites();

struct SampleCar {
    Sprite picture;                      // under cars/
    std::string carFile;                 // under cars/
    skidpelt::carfiles::CarRecord record;
};
std::vector<SampleCar> sampleCars();

QImage windowIcon();
// The desktop's icons by size in pixels; the smallest are drawn for their size.
std::vector<std::pair<int, QImage>> hicolorIcons();
// The web app's icons, as phones ask of an installed one: 192 and 512 pixels,
// and one for the shapes a phone cuts icons to.
std::vector<Sprite> webAppIcons();
QImage titlePicture();

void writeSounds(const std::filesystem::path& soundsFolder);
void writeTunes(const std::filesystem::path& musicFolder);

}  // namespace assetgen
