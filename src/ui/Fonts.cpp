#include "ui/Fonts.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QStringList>
#include <iostream>

#include "disk/Files.h"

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

QString registered(int id, const QString& path, QStringList& missing) {
    const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
    if (families.isEmpty()) missing << path;
    return families.value(0);
}

QString load(const char* file, QStringList& missing) {
    const QString path = QLatin1String(kFontFolder) + QLatin1String(file);
    return registered(QFontDatabase::addApplicationFont(path), path, missing);
}

// Windows spaces Tahoma's lines by its win metrics, 1.21 em, as the boxes expect.
// Wine's file asks for its typo metrics instead, 1.0 em, and its bitmap strikes for
// 8 to 16 px carry the same tight spacing; Qt obeys both, so wrapped lines touch.
// Our copy in memory clears the flag and hides the strikes.
QByteArray withWindowsLineSpacing(QByteArray font) {
    const auto u16 = [&](qsizetype at) {
        return static_cast<quint32>(static_cast<quint8>(font[at]) << 8 | static_cast<quint8>(font[at + 1]));
    };
    const auto u32 = [&](qsizetype at) { return u16(at) << 16 | u16(at + 2); };
    if (font.size() < 12) return font;
    const quint32 tables = u16(4);
    for (quint32 i = 0; i < tables; ++i) {
        const qsizetype record = 12 + 16 * static_cast<qsizetype>(i);
        if (record + 16 > font.size()) break;
        const QByteArray tag = font.mid(record, 4);
        if (tag == "EBLC" || tag == "EBDT" || tag == "EBSC") {
            font[record] = 'x';
        } else if (tag == "OS/2") {
            constexpr qsizetype kFsSelection = 62;
            constexpr quint8 kUseTypoMetrics = 0x80;
            const qsizetype at = static_cast<qsizetype>(u32(record + 8)) + kFsSelection;
            if (u32(record + 12) >= kFsSelection + 2 && at + 2 <= font.size())
                font[at + 1] = static_cast<char>(static_cast<quint8>(font[at + 1]) & ~kUseTypoMetrics);
        }
    }
    return font;
}

QString loadWithWindowsLineSpacing(const char* file, QStringList& missing) {
    const QString path = QLatin1String(kFontFolder) + QLatin1String(file);
    const FileContents read = files::readRegularFile(path.toStdString(), 16 << 20);
    if (!read.ok()) {
        missing << path;
        return {};
    }
    QByteArray font(reinterpret_cast<const char*>(read.bytes.data()), static_cast<qsizetype>(read.bytes.size()));
    return registered(QFontDatabase::addApplicationFontFromData(withWindowsLineSpacing(std::move(font))), path, missing);
}

const Faces& faces() {
    static const Faces loaded = [] {
        QStringList missing;
        Faces f{load("ms_sans_serif.ttf", missing), loadWithWindowsLineSpacing("tahoma.ttf", missing)};
        if (!missing.isEmpty())
            std::cerr << "skidpelt: no " << missing.join(QStringLiteral(" or ")).toStdString()
                      << " (Debian package fonts-wine); texts are set in the desktop's sans-serif and may not fit"
                      << std::endl;
        return f;
    }();
    return loaded;
}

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
        font.setPixelSize(frontend::pixelsFor(pointSize));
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
