/*
 * Turns a picture into a single-frame GIF with giflib, in two stages. The first walks the pixels
 * and builds the palette and an array of indices in memory, with the transparent road grey as
 * entry 0. The second sizes the colour table and encodes the array row by row. Unusable pixels are
 * refused before the target file is opened, so a file already there stays as it was.
 */
#include "Gif.h"

#include <gif_lib.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace assetgen {

void writeGif(const std::filesystem::path& file, const QImage& source) {
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    const int w = image.width(), h = image.height();

    // Palette in order of first appearance, so the same picture gives the same bytes.
    std::vector<QRgb> palette{kRoadGrey};
    std::map<QRgb, GifPixelType> index;
    std::vector<GifPixelType> pixels(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const QRgb px = image.pixel(x, y);
            GifPixelType i = 0;
            // Alpha 127 leaves index 0, while 128 counts as solid and is forced to full opacity,
            // so colours that differ in alpha alone share one entry.
            if (qAlpha(px) >= 128) {
                const QRgb opaque = px | 0xff000000;
                if (opaque == kRoadGrey)
                    throw std::runtime_error(file.string() + ": opaque road grey at " + std::to_string(x) +
                                             "," + std::to_string(y));
                auto [it, added] = index.try_emplace(opaque, static_cast<GifPixelType>(palette.size()));
                if (added) {
                    if (palette.size() == 256) throw std::runtime_error(file.string() + ": more than 255 colours");
                    palette.push_back(opaque);
                }
                i = it->second;
            }
            pixels[static_cast<std::size_t>(y) * w + x] = i;
        }
    }

    // The table length must be a power of two: 5 colours need 3 bits and 8 entries, the last three
    // filled with black. Starting at 1 gives even an all-transparent picture two entries.
    int bits = 1;
    while ((1 << bits) < static_cast<int>(palette.size())) ++bits;
    ColorMapObject* map = GifMakeMapObject(1 << bits, nullptr);
    for (int i = 0; i < (1 << bits); ++i) {
        const QRgb c = i < static_cast<int>(palette.size()) ? palette[i] : 0xff000000;
        map->Colors[i] = GifColorType{static_cast<GifByteType>(qRed(c)), static_cast<GifByteType>(qGreen(c)),
                                      static_cast<GifByteType>(qBlue(c))};
    }

    int error = 0;
    GifFileType* gif = EGifOpenFileName(file.string().c_str(), false, &error);
    if (!gif) {
        GifFreeMapObject(map);
        throw std::runtime_error(file.string() + ": cannot write (" + GifErrorString(error) + ")");
    }
    EGifSetGifVersion(gif, true);
    bool ok = EGifPutScreenDesc(gif, w, h, bits, 0, map) == GIF_OK;

    GraphicsControlBlock gcb{};
    gcb.DisposalMode = DISPOSAL_UNSPECIFIED;
    gcb.UserInputFlag = false;
    gcb.DelayTime = 0;
    gcb.TransparentColor = 0;
    GifByteType ext[4];
    EGifGCBToExtension(&gcb, ext);
    ok = ok && EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, sizeof ext, ext) == GIF_OK;
    ok = ok && EGifPutImageDesc(gif, 0, 0, w, h, false, nullptr) == GIF_OK;
    for (int y = 0; ok && y < h; ++y)
        ok = EGifPutLine(gif, pixels.data() + static_cast<std::size_t>(y) * w, w) == GIF_OK;
    // The close stands first in the expression so that it runs even after a failed step; the
    // earlier failure is then kept by the second operand.
    ok = EGifCloseFile(gif, &error) == GIF_OK && ok;
    GifFreeMapObject(map);
    if (!ok) throw std::runtime_error(file.string() + ": GIF encoding failed");
}

}  // namespace assetgen
