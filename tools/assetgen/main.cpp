// Writes every picture, sound, tune and sample car of the game into a data
// folder, or, with --contact-sheet, draws all sprites on the road for a look.
#include "Assets.h"
#include "Gif.h"
#include "disk/CarFiles.h"

#include <QGuiApplication>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

namespace {

using namespace assetgen;

// QImage::save reports failure by its return value alone, so it is turned into an exception here
// and ends up as the one-line message in main. The format is named outright and does not hang on
// the file's extension.
void save(const QImage& image, const std::filesystem::path& file) {
    std::filesystem::create_directories(file.parent_path());
    if (!image.save(QString::fromStdString(file.string()), "PNG"))
        throw std::runtime_error(file.string() + ": cannot write");
}

// The data is installed for every user of the machine, whatever umask the
// build ran under; the GIF writer and the file streams honour it.
void shareWithEveryone(const std::filesystem::path& out) {
    namespace fs = std::filesystem;
    // Mode 0644: the owner writes, everybody reads.
    constexpr auto file = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                          fs::perms::others_read;
    // Mode 0755. A folder needs the execute bits as well, since without them its files cannot be
    // reached even when they are readable.
    constexpr auto folder = file | fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
    // Only what we write: the data folder itself may be the build tree.
    for (const char* sub : {"cars", "graphics", "sounds", "music", "icons"}) {
        if (!fs::is_directory(out / sub)) continue;
        // The iterator below visits what is inside the folder but not the folder itself, so that
        // gets its mode here. Parents come before their contents throughout: a subfolder has its
        // new mode by the time the iterator steps into it.
        fs::permissions(out / sub, folder);
        for (const auto& e : fs::recursive_directory_iterator(out / sub)) {
            // fs::permissions follows links, and is_directory and is_regular_file look through
            // them too. Without this test a link would change the mode of a file that may lie
            // outside the data folder.
            if (e.is_symlink()) continue;
            if (e.is_directory()) fs::permissions(e.path(), folder);
            else if (e.is_regular_file()) fs::permissions(e.path(), file);
        }
    }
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
    for (const auto& [size, image] : hicolorIcons()) {
        const auto dir = std::to_string(size) + "x" + std::to_string(size);
        save(image, out / "icons/hicolor" / dir / "apps/skidpelt.png");
    }
    for (const auto& icon : webAppIcons()) save(icon.image, out / icon.file);
    shareWithEveryone(out);
}

// Every sprite on the road, at 1x the way the game shows it and enlarged for detail.
void contactSheet(const std::filesystem::path& file, int zoom) {
    std::vector<Sprite> all = roadSprites();
    for (auto& car : sampleCars()) all.push_back(car.picture);
    constexpr int kPad = 10, kLabel = 14;
    int width = kPad, height = 0;
    for (const auto& s : all) {
        // Room for the sprite at 1x and at zoom, plus padding. At zoom 2 a sprite 40 wide takes
        // 40*3+30 = 150, the same step the layout loop below makes, so a single row fits exactly
        // when the width is not capped.
        width += s.image.width() * (zoom + 1) + 3 * kPad;
        height = std::max(height, s.image.height() * zoom);
    }
    // Only the width matters yet, capped at 900 for zoom 2. The one-pixel height is a placeholder
    // until the rows are laid out and the sheet is made anew.
    QImage sheet(std::min(width, 300 + 300 * zoom), 1, QImage::Format_ARGB32);
    // Lay sprites out in rows that fit the sheet width.
    struct Spot { int x, y; };
    std::vector<Spot> spots;
    int x = kPad, y = kPad + kLabel, rowHeight = 0;
    for (const auto& s : all) {
        const int w = s.image.width() * (zoom + 1) + 2 * kPad;
        // A sprite that would cross the right edge starts a new row, below the tallest enlarged
        // sprite of the row just ended and with a strip left for the labels.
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
        // The painter's default scaling does not smooth, so the enlarged pixels keep hard edges.
        p.drawImage(QRect(spots[i].x + img.width() + kPad, spots[i].y, img.width() * zoom, img.height() * zoom), img);
    }
    p.end();
    save(sheet, file);
}

// One sheet per picture: the old file above the new drawing, each at 1x and
// enlarged, on the road grey and on the verge green, to judge a redraw.
void compareSheets(const std::filesystem::path& oldData, const std::filesystem::path& outFolder, int zoom) {
    std::vector<Sprite> all = roadSprites();
    // The folder is put in front because s.file serves below both to find the old picture under
    // oldData and to name the sheet.
    for (auto& car : sampleCars()) all.push_back({"cars/" + car.picture.file, car.picture.image});
    all.push_back({"graphics/title.png", titlePicture()});
    all.push_back({"graphics/icon.png", windowIcon()});
    for (const auto& [size, image] : hicolorIcons())
        all.push_back({"icons/hicolor/" + std::to_string(size) + "x" + std::to_string(size) + "/apps/skidpelt.png", image});
    const QColor grounds[] = {QColor(kRoadGrey), QColor(0, 192, 0)};
    constexpr int kPad = 8;
    for (const auto& s : all) {
        // A missing or unreadable old file gives a null image of size 0x0. The cell size then
        // comes from the new drawing alone, and the upper cells show just their background.
        const QImage before(QString::fromStdString((oldData / s.file).string()));
        const QImage& after = s.image;
        const int w = std::max(before.width(), after.width()), h = std::max(before.height(), after.height());
        // For a 32x20 picture at zoom 4 a cell is 32*5+24 = 184 by 20*4+16 = 96, and the sheet,
        // two grounds wide and two versions high, is 368x192.
        const int cellW = w * (1 + zoom) + 3 * kPad, cellH = h * zoom + 2 * kPad;
        QImage sheet(2 * cellW, 2 * cellH, QImage::Format_ARGB32);
        sheet.fill(Qt::black);
        QPainter p(&sheet);
        for (int row = 0; row < 2; ++row) {
            const QImage& img = row == 0 ? before : after;
            for (int g = 0; g < 2; ++g) {
                // Two pixels short each way, so the black fill shows as a line between cells.
                const QRect cell(g * cellW, row * cellH, cellW - 2, cellH - 2);
                p.fillRect(cell, grounds[g]);
                if (img.isNull()) continue;
                p.drawImage(cell.left() + kPad, cell.top() + kPad, img);
                // Offset by the shared width w, not the image's own, so the enlarged old and new
                // pictures line up even when their sizes differ.
                p.drawImage(QRect(cell.left() + 2 * kPad + w, cell.top() + kPad, img.width() * zoom,
                                  img.height() * zoom), img);
            }
        }
        p.end();
        auto name = s.file;
        // The whole path goes into the name, because the icons of all sizes share the file name
        // skidpelt.png and would overwrite one another.
        std::replace(name.begin(), name.end(), '/', '_');
        save(sheet, outFolder / (std::filesystem::path(name).stem().string() + ".png"));
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Must precede QGuiApplication, which picks its platform plugin while being constructed.
    // Offscreen lets the tool run on a build machine without a display; a value already set is
    // kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    try {
        if ((argc == 3 || argc == 4) && std::string(argv[1]) == "--contact-sheet") {
            // atoi gives 0 for text that is no number, and max lifts that and negatives to 1, so
            // the images never get a zero or negative scale.
            contactSheet(argv[2], argc == 4 ? std::max(1, std::atoi(argv[3])) : 2);
        } else if ((argc == 4 || argc == 5) && std::string(argv[1]) == "--compare") {
            compareSheets(argv[2], argv[3], argc == 5 ? std::max(1, std::atoi(argv[4])) : 4);
        } else if (argc == 2) {
            writeAll(argv[1]);
        } else {
            std::fprintf(stderr, "usage: %s DATA_FOLDER | --contact-sheet OUT.png [ZOOM] | --compare OLD_DATA_FOLDER OUT_FOLDER [ZOOM]\n", argv[0]);
            return 2;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "skidpelt-assetgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
