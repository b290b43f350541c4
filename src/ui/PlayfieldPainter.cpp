#include "ui/PlayfieldPainter.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPaintDevice>
#include <QPainter>
#include <QPalette>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "ui/Twips.h"

namespace skidpelt::ui {

namespace {

const QRect kClient(0, 0, px(layout::kClientWidth), px(layout::kClientHeight));

// The picture must not be null; collect() and noteSprites() test for that before a sprite gets
// here.
QRect spriteRect(const Sprite& s) {
    // Pictures keep their own size, as an unstretched image control shows them.
    return QRect(px(s.left), px(s.top), s.picture->width, s.picture->height);
}

QRect carRect(const CarSprite& car) { return QRect(px(car.left), px(car.top), px(car.width), px(car.height)); }

// paintCar() reads width times height pixels without a check of its own, so a surface shorter than
// that counts as not drawable.
bool carDrawable(const CarSprite& car) {
    const int w = car.surfaceWidth, h = car.surfaceHeight;
    return car.visible && w > 0 && h > 0 &&
           car.surface.size() >= static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
}

// The six dashes move together, so they share one narrow strip down the road.
QRect dashStrip() { return QRect(px(layout::kDashLeft), 0, px(layout::kDashWidth), kClient.height()); }

// Qt hands a clipped draw of 96 or more device rows to its thread pool. For the
// narrow strips a frame repaints, waking the pool costs far more than the copy,
// so such draws go in bands short enough to stay on this thread.
constexpr int kBandRows = 64;

// At a density of 2, 64 device rows are 32 logical ones. The result is at least 1, or the loop in
// inBands() would never advance.
int bandHeight(qreal dpr) { return std::max(1, static_cast<int>(kBandRows / dpr)); }

template <class Draw>
void inBands(const QRect& target, qreal dpr, Draw&& draw) {
    // A target 150 rows high at density 1 is drawn as 64, 64 and 22 rows. QRect's bottom is its
    // last row, not the one after, hence the <= and the + 1; a target of no height draws nothing.
    const int band = bandHeight(dpr);
    for (int y = target.top(); y <= target.bottom(); y += band)
        draw(QRect(target.left(), y, target.width(), std::min(band, target.bottom() + 1 - y)));
}

bool sameBanner(const Banner& a, const Banner& b) {
    return a.visible == b.visible && a.text == b.text && a.left == b.left && a.top == b.top && a.width == b.width &&
           a.height == b.height && a.z == b.z;
}

}  // namespace

// Slots count from 1, and empty, hidden or pictureless ones are skipped. The items point into the
// model, so they hold only for the paint that collects them.
template <int N>
void PlayfieldPainter::collect(const SpriteArray<N>& arr, std::vector<Item>& out) {
    for (int i = 1; i <= N; ++i) {
        const Sprite* s = arr.get(i);
        if (s && s->visible && s->picture) out.push_back({s->z, s, nullptr});
    }
}

PlayfieldPainter::PlayfieldPainter()
    : bannerFont_(bannerFont()),
      ground_{{{kClient, rgb(layout::kWindowColour)},
               {pxRect(layout::kRoad), rgb(layout::kRoadColour)},
               {pxRect(layout::kRightVerge), rgb(layout::kVergeColour)},
               {pxRect(layout::kLeftVerge), rgb(layout::kVergeColour)}}} {
    items_.reserve(SpriteArray<kAnimalSlots>::capacity() + SpriteArray<kObstacleSlots>::capacity() + 1);
    // The system's window colours: white paper, black ink on a standard desktop.
    const QPalette pal = QGuiApplication::palette();
    dashFill_ = pal.color(QPalette::Base);
    dashOutline_ = pal.color(QPalette::Text);
}

QImage PlayfieldPainter::toImage(const Picture& picture) {
    QImage img(picture.width, picture.height, QImage::Format_ARGB32);
    if (img.isNull()) return img;
    for (int y = 0; y < picture.height; ++y) {
        const std::size_t row = static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width);
        // A new QImage is uninitialised, so a row the pixels do not fill is zeroed, which is
        // transparent, and never read past the end. With a width of 10 and 25 pixels, rows 0 and 1
        // are copied and row 2 is cleared.
        if (row + static_cast<std::size_t>(picture.width) > picture.argb.size()) {
            std::memset(img.scanLine(y), 0, static_cast<std::size_t>(img.bytesPerLine()));
            continue;
        }
        std::memcpy(img.scanLine(y), picture.argb.data() + row, static_cast<std::size_t>(picture.width) * 4);
    }
    return img;
}

// Keyed by the picture's address and converted on first use, so pixels altered in place afterwards
// would not show.
const QPixmap& PlayfieldPainter::pixmapFor(const PictureRef& picture) {
    auto it = pixmaps_.find(picture.get());
    if (it == pixmaps_.end())
        it = pixmaps_.emplace(picture.get(), Entry{picture, QPixmap::fromImage(toImage(*picture))}).first;
    return it->second.pixmap;
}

// The window's colour, the road and the verges: four rectangles, filled where
// they are needed rather than copied from a picture of the whole playfield,
// which would take 1.4 MB at 1x and 5.7 MB at 2x to save nothing. Each is
// filled from the last one that covers the whole part, so that a part of the
// road (most of what a frame repaints) takes one fill.
void PlayfieldPainter::paintGround(QPainter& p, const QRect& part) const {
    std::size_t from = ground_.size() - 1;
    while (from > 0 && !ground_[from].area.contains(part)) --from;
    for (std::size_t i = from; i < ground_.size(); ++i) {
        const QRect r = i == 0 ? part : part & ground_[i].area;
        if (!r.isEmpty()) p.fillRect(r, ground_[i].colour);
    }
}

QRect PlayfieldPainter::bannerRect(const Banner& b) const {
    // The box and text flags have to match those paint() draws with, or the reported region would
    // miss part of the text.
    const QRect r(px(b.left), px(b.top), std::max(px(b.width), 1), std::max(px(b.height), 1));
    // The glyphs may reach past the measured box; a margin takes in their overhang.
    const QRect inked = QFontMetrics(bannerFont_).boundingRect(
        r, Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip | Qt::TextSingleLine, QString::fromStdString(b.text));
    return r.united(inked).adjusted(-2, -2, 2, 2);
}

void PlayfieldPainter::paint(QPainter& p, const Screen& s) { paint(p, s, QRegion(kClient)); }

void PlayfieldPainter::paint(QPainter& p, const Screen& s, const QRegion& area) {
    if (area.isEmpty()) return;
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.setRenderHint(QPainter::Antialiasing, false);
    // Whatever reaches past the area would cover what lies above it there.
    if (area != QRegion(kClient)) p.setClipRegion(area, Qt::IntersectClip);

    const qreal dpr = p.device() ? p.device()->devicePixelRatio() : 1.0;
    for (const QRect& r : area) inBands(r & kClient, dpr, [&](const QRect& part) { paintGround(p, part); });

    for (float top : s.dashTops) {
        const QRect r = pxRect(layout::kDashLeft, top, layout::kDashWidth, layout::kDashHeight);
        if (!area.intersects(r)) continue;
        // Outline and fill as two rectangles, so the line scales with the density like the rest.
        inBands(r, dpr, [&](const QRect& part) { p.fillRect(part, dashOutline_); });
        inBands(r.adjusted(1, 1, -1, -1), dpr, [&](const QRect& part) { p.fillRect(part, dashFill_); });
    }

    items_.clear();
    collect(s.picAnimals, items_);
    collect(s.picObs, items_);
    if (s.banner.visible && !s.banner.text.empty()) items_.push_back({s.banner.z, nullptr, &s.banner});
    // At most 26 items: an insertion sort keeps ties in order and, unlike
    // std::stable_sort, needs no scratch buffer.
    for (std::size_t i = 1; i < items_.size(); ++i)
        for (std::size_t j = i; j > 0 && items_[j].z < items_[j - 1].z; --j) std::swap(items_[j], items_[j - 1]);

    for (const Item& it : items_) {
        if (it.sprite) {
            const QRect r = spriteRect(*it.sprite);
            if (!area.intersects(r)) continue;
            const QPixmap& pm = pixmapFor(it.sprite->picture);
            inBands(r, dpr, [&](const QRect& part) { p.drawPixmap(part, pm, part.translated(-r.topLeft())); });
        } else {
            const Banner& b = *it.banner;
            const QRect r(px(b.left), px(b.top), std::max(px(b.width), 1), std::max(px(b.height), 1));
            if (b.text != bannerText_) {
                bannerText_ = b.text;
                bannerQText_ = qs(b.text);
            }
            p.setFont(bannerFont_);
            p.setPen(rgb(layout::kBannerColour));
            p.drawText(r, Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip | Qt::TextSingleLine, bannerQText_);
        }
    }

    if (carDrawable(s.car) && area.intersects(carRect(s.car))) paintCar(p, s.car, dpr);
    p.restore();
}

void PlayfieldPainter::paintCar(QPainter& p, const CarSprite& car, qreal dpr) {
    const int w = car.surfaceWidth, h = car.surfaceHeight;
    // The surface is copied again only when its revision or size differs, so whoever alters its
    // pixels must also change surfaceRevision, or the old image stays on screen.
    if (!carUploaded_ || carRevision_ != car.surfaceRevision || carImage_.width() != w || carImage_.height() != h) {
        if (carImage_.width() != w || carImage_.height() != h) carImage_ = QImage(w, h, QImage::Format_RGB32);
        for (int y = 0; y < h; ++y) {
            auto* line = reinterpret_cast<std::uint32_t*>(carImage_.scanLine(y));
            const std::uint32_t* src = car.surface.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
            // The top byte is forced to 0xFF, as Format_RGB32 expects.
            for (int x = 0; x < w; ++x) line[x] = 0xFF000000u | src[x];
        }
        carRevision_ = car.surfaceRevision;
        carUploaded_ = true;
    }
    // The picture box shows its surface pixel for pixel, at the window's density.
    const QRect r = carRect(car);
    // Surface pixels per logical pixel: a surface 200 wide in a box 100 wide gives 2, and a band
    // starting at x 10 reads from x 20.
    const double sx = static_cast<double>(w) / r.width(), sy = static_cast<double>(h) / r.height();
    inBands(r, dpr, [&](const QRect& part) {
        const QRect from = part.translated(-r.topLeft());
        p.drawImage(QRectF(part), carImage_, QRectF(from.x() * sx, from.y() * sy, from.width() * sx, from.height() * sy));
    });
}

// The old place is repainted to bring back what lay beneath, the new one to show the thing itself.
// If only picture, z or revision differ, both are the same rectangle. Something hidden before and
// after adds nothing.
void PlayfieldPainter::note(Shown& was, const Shown& now, QRegion& changes) {
    if (was == now) return;
    if (was.visible) changes += was.rect;
    if (now.visible) changes += now.rect;
    was = now;
}

template <int N>
void PlayfieldPainter::noteSprites(const SpriteArray<N>& arr, std::array<Shown, N + 1>& shown, QRegion& changes) {
    for (int i = 1; i <= N; ++i) {
        const Sprite* s = arr.get(i);
        Shown now;
        // The picture's address stands for its content, so another picture in the same place
        // counts as a change. An empty or hidden slot keeps the default value and gives up its old
        // rectangle.
        if (s && s->visible && s->picture) now = {true, spriteRect(*s), s->picture.get(), s->z, 0};
        note(shown[static_cast<std::size_t>(i)], now, changes);
    }
}

QRegion PlayfieldPainter::takeChanges(const Screen& s) {
    QRegion changes;
    // If any dash moved, the whole strip is repainted and not just the places it left and reached.
    if (!anythingShown_ || s.dashTops != shownDashes_) {
        changes += dashStrip();
        shownDashes_ = s.dashTops;
    }
    noteSprites(s.picAnimals, shownAnimals_, changes);
    noteSprites(s.picObs, shownObstacles_, changes);

    // A banner's box is measured only when the banner itself changes.
    if (!sameBanner(s.banner, shownBannerModel_)) {
        Shown now;
        if (s.banner.visible && !s.banner.text.empty()) now = {true, bannerRect(s.banner), nullptr, s.banner.z, 0};
        // The box measured last time is kept in shownBanner_, so the old place is known without
        // measuring the old text again.
        if (shownBanner_.visible) changes += shownBanner_.rect;
        if (now.visible) changes += now.rect;
        shownBanner_ = now;
        shownBannerModel_ = s.banner;
    }

    Shown car;
    // The revision is part of the comparison, so new pixels are noticed even when the car stays
    // where it is.
    if (carDrawable(s.car)) car = {true, carRect(s.car), nullptr, 0, s.car.surfaceRevision};
    note(shownCar_, car, changes);

    // The first call reports the whole client area. The records were filled above all the same, so
    // the second call returns only real differences.
    if (!anythingShown_) changes = QRegion(kClient);
    anythingShown_ = true;
    return changes;
}

}  // namespace skidpelt::ui
