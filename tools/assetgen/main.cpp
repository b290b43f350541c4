// Writes every picture, sound, tune and sample car of the game into a data
// folder, or, with --contact-sheet, draws all sprites on the road for a look.
#include "Assets.h"
#include "Gif.h"

#include <QGuiApplication>
#include <QPainter>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

namespace {

using namespace assetgen;

void save(const QImage& image, const std::filesystem::path& file) {
    std::filesystem::create_directories(file.parent_path());
    if (!image.save(QString::fromStdString(file.string()), "PNG"))
        throw std::runtime_error(file.string() + ": cannot write");
}

void writeAll(const std::filesystem::path& out) {
    for (const auto& s : roadSprites()) {
        std::filesystem::create_directories((out / s.file).parent_path());
        writeGif(out / s.file, s.image);
    }
    const auto cars = out / "cars";
    std::filesystem::create_directories(cars);
    for (const auto& car : sampleCars()) {
        writeGif(cars / car.picture.file, car.picture.image);
        if (!skidpelt::carfiles::writeCarFile(cars / car.carFile, car.record))
            throw std::runtime_error((cars / car.carFile).string() + ": cannot write");
    }
    save(windowIcon(), out / "graphics/icon.png");
    save(titlePicture(), out / "graphics/title.png");
    std::filesystem::create_directories(out / "sounds");
    writeSounds(out / "sounds");
    std::filesystem::create_directories(out / "music");
    writeTunes(out / "music");
}

// Every sprite on the road, at 1x the way the game shows it and enlarged for detail.
void contactSheet(const std::filesystem::path& file, int zoom) {
    std::vector<Sprite> all = roadSprites();
    for (auto& car : sampleCars()) all.push_back(car.picture);
    constexpr int kPad = 10, kLabel = 14;
    int width = kPad, height = 0;
    for (const auto& s : all) {
        width += s.image.width() * (zoom + 1) + 3 * kPad;
        height = std::max(height, s.image.height() * zoom);
    }
    QImage sheet(std::min(width, 300 + 300 * zoom), 1, QImage::Format_ARGB32);
    // Lay sprites out in rows that fit the sheet width.
    struct Spot { int x, y; };
    std::vector<Spot> spots;
    int x = kPad, y = kPad + kLabel, rowHeight = 0;
    for (const auto& s : all) {
        const int w = s.image.width() * (zoom + 1) + 2 * kPad;
        if (x + w > sheet.width()) {
            x = kPad;
            y += rowHeight + kPad + kLabel;
            rowHeight = 0;
        }
        spots.push_back({x, y});
        x += w + kPad;
        rowHeight = std::max(rowHeight, s.image.height() * zoom);
    }
    sheet = QImage(sheet.width(), y + rowHeight + kPad, QImage::Format_ARGB32);
    sheet.fill(kRoadGrey);
    QPainter p(&sheet);
    p.setPen(Qt::white);
    QFont font("DejaVu Sans");
    font.setPixelSize(10);
    p.setFont(font);
    for (std::size_t i = 0; i < all.size(); ++i) {
        const QImage& img = all[i].image;
        const auto name = std::filesystem::path(all[i].file).filename().string();
        p.drawText(spots[i].x, spots[i].y - 3, QString::fromStdString(name));
        p.drawImage(spots[i].x, spots[i].y, img);
        p.drawImage(QRect(spots[i].x + img.width() + kPad, spots[i].y, img.width() * zoom, img.height() * zoom), img);
    }
    p.end();
    save(sheet, file);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    try {
        if ((argc == 3 || argc == 4) && std::string(argv[1]) == "--contact-sheet") {
            contactSheet(argv[2], argc == 4 ? std::max(1, std::atoi(argv[3])) : 2);
        } else if (argc == 2) {
            writeAll(argv[1]);
        } else {
            std::fprintf(stderr, "usage: %s DATA_FOLDER | --contact-sheet OUT.png [ZOOM]\n", argv[0]);
            return 2;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "skidpelt-assetgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
