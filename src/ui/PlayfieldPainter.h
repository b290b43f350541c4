#pragma once
// Paints the road, the verges, the dashes, the sprites, the banner and the car
// from the screen model, in logical pixels with the client area's top-left at
// the origin. Pictures are turned into pixmaps once and kept.
#include <QColor>
#include <QFont>
#include <QString>
#include <QImage>
#include <QPixmap>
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
    void paint(QPainter& p, const Screen& screen);

    // The pixmap for a picture; the cache holds the picture so its address stays unique.
    const QPixmap& pixmapFor(const PictureRef& picture);
    std::size_t cachedPictures() const { return pixmaps_.size(); }

    static QImage toImage(const Picture& picture);

private:
    void paintCar(QPainter& p, const CarSprite& car);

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

    std::vector<Item> items_;  // kept from paint to paint, so painting allocates nothing
    QFont bannerFont_;
    std::string bannerText_;
    QString bannerQText_;
    std::unordered_map<const Picture*, Entry> pixmaps_;
    QImage carImage_;
    std::uint64_t carRevision_ = 0;
    bool carUploaded_ = false;
    QColor dashFill_, dashOutline_;
};

}  // namespace skidpelt::ui
