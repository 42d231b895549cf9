/*
 * Turns sheet files and QImages into the pixel views used by the cell copies. Sheets are read and
 * converted to RGB32, keyed copies go through ARGB32 before PrepareKeyedSheet, and views expose a
 * 32-bit image's pixels with the stride counted in pixels.
 */
#include "platform/ImageSheet.h"

#include <QImageReader>

namespace corvel {

QImage LoadSheetImage(const QString& path) {
    QImageReader reader(path);
    // Pixels stay in stored order: no orientation metadata is applied.
    reader.setAutoTransform(false);
    QImage image = reader.read();
    if (image.isNull()) return {};
    return image.convertToFormat(QImage::Format_RGB32);
}

QImage KeyedSheetImage(const QImage& sheet) {
    // ARGB32 holds the transparent pixels as they are; RGB32 would claim every pixel opaque.
    QImage keyed = sheet.convertToFormat(QImage::Format_ARGB32);
    PrepareKeyedSheet(WritablePixels(keyed));
    return keyed;
}

PixelView WritablePixels(QImage& image) {
    // Images other than 32 bits give an empty view with null pixels.
    if (image.isNull() || image.depth() != 32) return {};
    auto* pixels = reinterpret_cast<std::uint32_t*>(image.bits());
    // The stride is in pixels: 1000 bytes per line gives 250.
    return {pixels, image.width(), image.height(), static_cast<int>(image.bytesPerLine() / 4)};
}

ConstPixelView ReadablePixels(const QImage& image) {
    if (image.isNull() || image.depth() != 32) return {};
    const auto* pixels = reinterpret_cast<const std::uint32_t*>(image.constBits());
    return {pixels, image.width(), image.height(), static_cast<int>(image.bytesPerLine() / 4)};
}

} // namespace corvel
