#include "app/bitmap_image.h"

#include <QList>

namespace pelvanox {

QImage imageOf(const Bitmap& picture)
{
    if (picture.width() <= 0 || picture.height() <= 0 || picture.byteCount() == 0) return {};
    QImage::Format format = QImage::Format_RGB32;
    if (picture.pixelFormat() == PixelFormat::Bits8) format = QImage::Format_Indexed8;
    if (picture.pixelFormat() == PixelFormat::Bits24) format = QImage::Format_BGR888;
    // The image looks at the bitmap's rows as they are until the copy below.
    QImage image(picture.bits(), picture.width(), picture.height(), picture.stride(), format);
    if (format == QImage::Format_Indexed8) {
        QList<QRgb> table;
        table.reserve(256);
        for (const PaletteEntry& e : picture.palette()) table.append(qRgb(e.red, e.green, e.blue));
        image.setColorTable(table);
    }
    return image.copy();
}

}  // namespace pelvanox
