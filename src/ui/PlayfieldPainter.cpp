#include "ui/PlayfieldPainter.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <algorithm>
#include <cstring>
#include <vector>

#include "ui/Twips.h"

namespace skidpelt::ui {

namespace {

QColor rgb(std::uint32_t c) { return QColor((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF); }

}  // namespace

template <int N>
void PlayfieldPainter::collect(const SpriteArray<N>& arr, std::vector<Item>& out) {
    for (int i = 1; i <= N; ++i) {
        const Sprite* s = arr.get(i);
        if (s && s->visible && s->picture) out.push_back({s->z, s, nullptr});
    }
}

PlayfieldPainter::PlayfieldPainter() : bannerFont_(bannerFont()) {
    items_.reserve(SpriteArray<15>::capacity() + SpriteArray<10>::capacity() + 1);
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
        if (row + static_cast<std::size_t>(picture.width) > picture.argb.size()) {
            std::memset(img.scanLine(y), 0, static_cast<std::size_t>(img.bytesPerLine()));
            continue;
        }
        std::memcpy(img.scanLine(y), picture.argb.data() + row, static_cast<std::size_t>(picture.width) * 4);
    }
    return img;
}

const QPixmap& PlayfieldPainter::pixmapFor(const PictureRef& picture) {
    auto it = pixmaps_.find(picture.get());
    if (it == pixmaps_.end())
        it = pixmaps_.emplace(picture.get(), Entry{picture, QPixmap::fromImage(toImage(*picture))}).first;
    return it->second.pixmap;
}

void PlayfieldPainter::paint(QPainter& p, const Screen& s) {
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.setRenderHint(QPainter::Antialiasing, false);

    p.fillRect(pxRect(0, 0, layout::kClientWidth, layout::kClientHeight), rgb(layout::kWindowColour));
    p.fillRect(pxRect(layout::kRoad), rgb(layout::kRoadColour));
    p.fillRect(pxRect(layout::kRightVerge), rgb(layout::kVergeColour));
    p.fillRect(pxRect(layout::kLeftVerge), rgb(layout::kVergeColour));

    for (float top : s.dashTops) {
        // Outline and fill as two rectangles, so the line scales with the density like the rest.
        const QRect r = pxRect(layout::kDashLeft, top, layout::kDashWidth, layout::kDashHeight);
        p.fillRect(r, dashOutline_);
        p.fillRect(r.adjusted(1, 1, -1, -1), dashFill_);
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
            // Pictures keep their own size, as an unstretched image control shows them.
            const QPixmap& pm = pixmapFor(it.sprite->picture);
            p.drawPixmap(QRect(px(it.sprite->left), px(it.sprite->top), pm.width(), pm.height()), pm);
        } else {
            p.setFont(bannerFont_);
            p.setPen(rgb(layout::kBannerColour));
            const Banner& b = *it.banner;
            if (b.text != bannerText_) {
                bannerText_ = b.text;
                bannerQText_ = qs(b.text);
            }
            const QRect r(px(b.left), px(b.top), std::max(px(b.width), 1), std::max(px(b.height), 1));
            p.drawText(r, Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip | Qt::TextSingleLine, bannerQText_);
        }
    }

    if (s.car.visible) paintCar(p, s.car);
    p.restore();
}

void PlayfieldPainter::paintCar(QPainter& p, const CarSprite& car) {
    const int w = car.surfaceWidth, h = car.surfaceHeight;
    if (w <= 0 || h <= 0 || car.surface.size() < static_cast<std::size_t>(w) * static_cast<std::size_t>(h)) return;
    if (!carUploaded_ || carRevision_ != car.surfaceRevision || carImage_.width() != w || carImage_.height() != h) {
        if (carImage_.width() != w || carImage_.height() != h) carImage_ = QImage(w, h, QImage::Format_RGB32);
        for (int y = 0; y < h; ++y) {
            auto* line = reinterpret_cast<std::uint32_t*>(carImage_.scanLine(y));
            const std::uint32_t* src = car.surface.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
            for (int x = 0; x < w; ++x) line[x] = 0xFF000000u | src[x];
        }
        carRevision_ = car.surfaceRevision;
        carUploaded_ = true;
    }
    p.drawImage(QRect(px(car.left), px(car.top), px(car.width), px(car.height)), carImage_);
}

}  // namespace skidpelt::ui
