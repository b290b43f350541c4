#pragma once
#include <QImage>
#include <filesystem>

namespace assetgen {

// The grey of the road. The game reads it as a car's clean background, so no
// opaque sprite pixel may be exactly this; transparent pixels carry it instead,
// which keeps the road colour showing even in viewers that ignore transparency.
inline constexpr QRgb kRoadGrey = 0xff808080;

// Writes a GIF89a with one transparent palette entry; pixels less than half
// opaque become transparent. Throws std::runtime_error on more than 255 colours,
// on an opaque road-grey pixel or when the file cannot be written.
void writeGif(const std::filesystem::path& file, const QImage& image);

}  // namespace assetgen
