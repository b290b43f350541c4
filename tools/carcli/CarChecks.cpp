#include "CarChecks.h"

#include <QFontMetrics>
#include <QImage>
#include <QString>
#include <system_error>

#include "CarArgs.h"
#include "game/Dialogs.h"
#include "ui/Fonts.h"
#include "ui/PictureFile.h"
#include "ui/Twips.h"

namespace skidpelt::carcli {

int selectCarNameRoomPixels() { return ui::px(2760); }

int selectCarNameWidthPixels(const std::string& utf8Name) {
    return QFontMetrics(ui::classicFont(8)).horizontalAdvance(QString::fromStdString(utf8Name));
}

std::vector<std::string> carWarnings(const carfiles::CarRecord& car, const std::filesystem::path& carFolder) {
    namespace fs = std::filesystem;
    std::vector<std::string> out;
    const std::string shownName = printable(carfiles::windows1252ToUtf8(car.name));
    const int width = selectCarNameWidthPixels(carfiles::windows1252ToUtf8(car.name));
    if (width > selectCarNameRoomPixels())
        out.push_back("the name \"" + shownName + "\" is " + std::to_string(width) +
                      " pixels wide and Select Car has room for " + std::to_string(selectCarNameRoomPixels()) +
                      ": its end will be cut off");

    // The very lookup and reader the game uses, so that the two cannot disagree.
    const auto picture = carfiles::picturePathOnDisk(carFolder, car.picture);
    const std::string given = printable(carfiles::windows1252ToUtf8(car.picture));
    std::error_code ec;
    fs::path where = fs::absolute(carFolder, ec).lexically_normal();
    if (where.filename().empty()) where = where.parent_path();  // "cars/" and "." end in a separator
    const std::string folder = printable(where.string());
    if (!picture || !fs::exists(*picture, ec)) {
        out.push_back("there is no picture " + given + " in " + folder +
                      "; the game refuses the car until it is there, beside the car file");
        return out;
    }
    const std::string path = printable(*picture);
    const QImage image = ui::readPictureFile(*picture);
    if (image.isNull()) {
        out.push_back(path + " is not a picture the game can read; it takes GIF and PNG");
    } else if (image.width() > kMaxCarPictureSide || image.height() > kMaxCarPictureSide) {
        out.push_back(path + " is " + std::to_string(image.width()) + " x " + std::to_string(image.height()) +
                      " pixels; the game takes at most " + std::to_string(kMaxCarPictureSide) + " x " +
                      std::to_string(kMaxCarPictureSide));
    }
    return out;
}

}  // namespace skidpelt::carcli
