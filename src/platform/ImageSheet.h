#pragma once

#include <QImage>
#include <QString>

#include "platform/Blit.h"

// Graphics sheets and the back buffer as 32-bit RGB images, with pixel views
// for the cell copies.
namespace corvel {

// Reads a bitmap file as a 32-bit RGB image; a null image when the file is
// missing or cannot be decoded. Black stays black: the cell copies treat it as
// the transparent key.
QImage LoadSheetImage(const QString& path);

// A copy of a sheet prepared for keyed copies: black fully transparent, the rest fully opaque.
QImage KeyedSheetImage(const QImage& sheet);

// Pixel views of a 32-bit image. The writable view detaches a shared image
// first, so a copy someone kept is never painted over.
PixelView WritablePixels(QImage& image);
ConstPixelView ReadablePixels(const QImage& image);

} // namespace corvel
