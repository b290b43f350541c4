#pragma once
// Paints the road, the verges, the dashes, the sprites, the banner and the car
// from the screen model, in logical pixels with the client area's top-left at
// the origin. What never moves (road, verges, the window colour) is drawn once
// per pixel density and kept; pictures are turned into pixmaps once and kept.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QRegion>
#include <QString>
#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "game/Screen.h"

class QPainter;

namespace skidpelt::ui {

class PlayfieldPainter {
public:
    PlayfieldPainter();
    // Paints the whole client area.
    void paint(QPainter& p, const Screen& screen);
    // Paints only what lies in `area`; the rest of the target is left alone.
    void paint(QPainter& p, const Screen& screen, const QRegion& area);

    // Where the picture of `screen` differs from the one of the last call: the old
    // and the new place of everything that moved, changed or came and went. The
    // first call gives the whole client area.
    QRegion takeChanges(const Screen& screen);

    // The pixmap for a picture; the cache holds the picture so its address stays unique.
    const QPixmap& pixmapFor(const PictureRef& picture);
    std::size_t cachedPictures() const { return pixmaps_.size(); }

    static QImage toImage(const Picture& picture);

private:
    void paintCar(QPainter& p, const CarSprite& car, qreal dpr);
    void paintGround(QPainter& p, const QRect& part) const;
    QRect bannerRect(const Banner& b) const;

    struct Entry {
        PictureRef picture;
        QPixmap pixmap;
    };
    // Sprites and the banner share one drawing order.
    struct Item {
        std::uint64_t z;
        const Sprite* sprite;
        const Banner* banner;
    };
    template <int N>
    static void collect(const SpriteArray<N>& arr, std::vector<Item>& out);

    // What the last takeChanges saw, each thing by where it was drawn.
    struct Shown {
        bool visible = false;
        QRect rect;
        const Picture* picture = nullptr;
        std::uint64_t z = 0;
        std::uint64_t revision = 0;
        bool operator==(const Shown&) const = default;
    };
    template <int N>
    static void noteSprites(const SpriteArray<N>& arr, std::array<Shown, N + 1>& shown, QRegion& changes);
    static void note(Shown& was, const Shown& now, QRegion& changes);

    std::vector<Item> items_;  // kept from paint to paint, so painting allocates nothing
    QFont bannerFont_;
    std::string bannerText_;
    QString bannerQText_;
    std::unordered_map<const Picture*, Entry> pixmaps_;
    QImage carImage_;
    std::uint64_t carRevision_ = 0;
    bool carUploaded_ = false;
    QColor dashFill_, dashOutline_;
    // What lies under everything, in the order it is filled.
    struct Ground {
        QRect area;
        QColor colour;
    };
    std::array<Ground, 4> ground_;

    bool anythingShown_ = false;
    std::array<float, 6> shownDashes_{};
    std::array<Shown, 16> shownAnimals_{};
    std::array<Shown, 11> shownObstacles_{};
    Shown shownCar_;
    Shown shownBanner_;
    Banner shownBannerModel_;
};

}  // namespace skidpelt::ui
