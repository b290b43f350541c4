#include "ui/PictureFile.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

#include "disk/Files.h"

namespace skidpelt::ui {

void limitPictureDecoding() { QImageReader::setAllocationLimit(kPictureDecodeLimitMb); }

QImage readPictureBytes(std::span<const std::uint8_t> data) {
    if (data.empty() || data.size() > kPictureFileLimit) return {};
    // fromRawData() copies nothing, so the caller's bytes must stay in place until read() returns.
    QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data.data()), static_cast<qsizetype>(data.size()));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The header tells the size before a pixel is decoded: a picture too large
    // is refused on that alone, whatever the reader's own bound is just then.
    const QSize size = reader.size();
    // At four bytes a pixel, 8 MB allow 2,097,152 pixels: 1000 x 1000 passes, 1500 x 1500 does
    // not.
    constexpr qint64 kMaxPixels = qint64{kPictureDecodeLimitMb} * 1024 * 1024 / 4;
    // A format that cannot tell its size in advance goes on to read(), where this check no longer
    // helps.
    if (size.isValid() && qint64{size.width()} * size.height() > kMaxPixels) return {};
    return reader.read();
}

QImage readPictureFile(const std::string& path) {
    const FileContents file = files::readRegularFile(path, kPictureFileLimit);
    if (!file.ok()) return {};
    return readPictureBytes(file.bytes);
}

PictureRef toPicture(const QImage& image) {
    if (image.isNull()) return nullptr;
    const QImage img = image.convertToFormat(QImage::Format_ARGB32);
    auto pic = std::make_shared<Picture>();
    pic->width = img.width();
    pic->height = img.height();
    pic->argb.resize(static_cast<std::size_t>(pic->width) * static_cast<std::size_t>(pic->height));
    // The target rows are packed, row y starting at y * width.
    for (int y = 0; y < pic->height; ++y) {
        const auto* line = reinterpret_cast<const std::uint32_t*>(img.constScanLine(y));
        std::copy(line, line + pic->width, pic->argb.begin() + static_cast<std::ptrdiff_t>(y) * pic->width);
    }
    return pic;
}

}  // namespace skidpelt::ui
