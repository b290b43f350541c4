#pragma once
// The model measures in 96-dpi twips and RGB words; Qt lays out in logical
// pixels and paints in QColors.
#include <QColor>
#include <QRect>
#include <QString>
#include <cmath>
#include <string>

#include "game/Screen.h"
#include "ui/Fonts.h"

namespace skidpelt::ui {

inline int px(float twips) { return static_cast<int>(std::lround(twips / kTwipsPerPixel)); }
inline float twips(int pixels) { return static_cast<float>(pixels * kTwipsPerPixel); }

inline QRect pxRect(float left, float top, float width, float height) {
    return QRect(px(left), px(top), px(width), px(height));
}
inline QRect pxRect(const RectF& r) { return pxRect(r.left, r.top, r.width, r.height); }

inline QColor rgb(std::uint32_t c) { return QColor((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF); }

inline QString qs(const std::string& utf8) { return QString::fromStdString(utf8); }

}  // namespace skidpelt::ui
