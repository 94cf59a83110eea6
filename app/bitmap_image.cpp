/*
 * Wraps a bitmap's rows in a QImage of the matching format and returns a deep copy, so the result
 * outlives the bitmap. The checkerboard composition converts both pictures to RGB32 first, so its
 * pixel loop handles one layout whatever the depths of its inputs.
 */
#include "app/bitmap_image.h"

#include <QList>

namespace pelvanox {

QImage imageOf(const Bitmap& picture)
{
    if (picture.width() <= 0 || picture.height() <= 0 || picture.byteCount() == 0) return {};
    QImage::Format format = QImage::Format_RGB32;
    if (picture.pixelFormat() == PixelFormat::Bits8) format = QImage::Format_Indexed8;
    // BGR888 has the blue byte first in memory, the order of the 24-bit rows.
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

QImage overCheckerboard(const Bitmap& colour, const Bitmap& alpha)
{
    const QImage front = imageOf(colour).convertToFormat(QImage::Format_RGB32);
    if (front.isNull()) return {};
    // An alpha picture without pixels gives a null mask of height 0, so the colour picture then
    // comes out opaque.
    const QImage mask = imageOf(alpha).convertToFormat(QImage::Format_RGB32);
    QImage out(front.size(), QImage::Format_RGB32);
    // Adding 127 rounds to the nearest value: c = 0, board = 204, a = 128 gives 25908 / 255, about
    // 101.6, stored as 102 rather than 101.
    const auto over = [](int c, int board, int a) { return (c * a + board * (255 - a) + 127) / 255; };
    for (int y = 0; y < front.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(front.constScanLine(y));
        const QRgb* grey = y < mask.height() ? reinterpret_cast<const QRgb*>(mask.constScanLine(y)) : nullptr;
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < front.width(); ++x) {
            const int a = grey && x < mask.width() ? qRed(grey[x]) : 255;
            // The square indices' sum picks the shade: x = 8, y = 0 gives 1, dark; x = 8, y = 8
            // gives 2, light.
            const bool light = ((x / kCheckerSquare) + (y / kCheckerSquare)) % 2 == 0;
            const int board = light ? kCheckerLight : kCheckerDark;
            line[x] = qRgb(over(qRed(in[x]), board, a), over(qGreen(in[x]), board, a), over(qBlue(in[x]), board, a));
        }
    }
    return out;
}

}  // namespace pelvanox
