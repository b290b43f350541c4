#include "ui/PictureFile.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

#include "game/Files.h"

namespace skidpelt::ui {

void limitPictureDecoding() { QImageReader::setAllocationLimit(kPictureDecodeLimitMb); }

QImage readPictureFile(const std::string& path) {
    const files::ReadOutcome file = files::readRegularFile(path, kPictureFileLimit);
    if (!file.ok() || file.bytes.empty()) return {};
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(file.bytes.data()),
                                               static_cast<qsizetype>(file.bytes.size()));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The header tells the size before a pixel is decoded: a picture too large
    // is refused on that alone, whatever the reader's own bound is just then.
    const QSize size = reader.size();
    constexpr qint64 kMaxPixels = qint64{kPictureDecodeLimitMb} * 1024 * 1024 / 4;
    if (size.isValid() && qint64{size.width()} * size.height() > kMaxPixels) return {};
    return reader.read();
}

}  // namespace skidpelt::ui
