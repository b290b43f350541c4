#include "ui/Fonts.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QStringList>
#include <iostream>

namespace skidpelt::ui {

namespace {

constexpr const char* kFontFolder = "/usr/share/wine/fonts/";

// Qt reaches only the first strike of the file: 13 px, which Windows called 8 pt
// (an 11 px em with two pixels of leading).
constexpr int kStrikePoints = 8;
constexpr int kStrikePixels = 13;

struct Faces {
    QString bitmap;
    QString scalable;
};

QString load(const char* file, QStringList& missing) {
    const QString path = QLatin1String(kFontFolder) + QLatin1String(file);
    const int id = QFontDatabase::addApplicationFont(path);
    const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
    if (families.isEmpty()) missing << path;
    return families.value(0);
}

const Faces& faces() {
    static const Faces loaded = [] {
        QStringList missing;
        Faces f{load("ms_sans_serif.ttf", missing), load("tahoma.ttf", missing)};
        if (!missing.isEmpty())
            std::cerr << "skidpelt: no " << missing.join(QStringLiteral(" or ")).toStdString()
                      << " (Debian package fonts-wine); texts are set in the desktop's sans-serif and may not fit"
                      << std::endl;
        return f;
    }();
    return loaded;
}

// Windows rounds a point size to pixels half up.
int pixelsFor(int pointSize) { return (pointSize * 96 + 36) / 72; }

}  // namespace

QFont classicFont(int pointSize) {
    const Faces& f = faces();
    // A bitmap on a scaled screen is drawn blurred or blocky, so any screen above
    // 1x, even one of several, takes the scalable face everywhere.
    if (pointSize == kStrikePoints && !f.bitmap.isEmpty() && qGuiApp->devicePixelRatio() == 1.0) {
        QFont font(f.bitmap);
        font.setPixelSize(kStrikePixels);
        return font;
    }
    if (!f.scalable.isEmpty()) {
        QFont font(f.scalable);
        font.setPixelSize(pixelsFor(pointSize));
        // Light hinting keeps the design's advances, so widths do not change with
        // the desktop's hinting setting.
        font.setHintingPreference(QFont::PreferVerticalHinting);
        return font;
    }
    // Without the package the name finds the desktop's sans-serif, as it always has;
    // with only half of it, the bitmap must not stand in at sizes it has no strike for.
    QFont font(f.bitmap.isEmpty() ? QStringLiteral("MS Sans Serif") : QStringLiteral("Sans Serif"), pointSize);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

}  // namespace skidpelt::ui
