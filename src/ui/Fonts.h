#pragma once
// The faces the layouts were drawn for. They come from Debian's fonts-wine, loaded
// for this program only: the bitmap "MS Sans Serif" where it has a strike for the
// size on the screen, a scalable Tahoma with close metrics everywhere else.
#include <QFont>

#include "frontend/DialogLayouts.h"

namespace skidpelt::ui {

// The dialog face at a point size of a 96-dpi screen, in pixels so that the
// desktop's own dpi setting cannot outgrow the boxes.
QFont classicFont(int pointSize);
inline QFont bannerFont() { return classicFont(frontend::kBannerPoints); }

}  // namespace skidpelt::ui
