#include "render/FrameScaling.h"

#include <QPainter>
#include <algorithm>
#include <cstdint>
#include <cstring>

namespace corvel {

namespace {

bool FourBytesPerPixel(QImage::Format format) {
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
           format == QImage::Format_ARGB32_Premultiplied;
}

// Widens one row, every pixel repeated `scale` times. The common zooms get a
// loop the compiler can unroll and vectorise.
template <int Scale> void WidenRow(const std::uint32_t* from, int width, std::uint32_t* to) {
    for (int x = 0; x < width; ++x)
        for (int k = 0; k < Scale; ++k) to[x * Scale + k] = from[x];
}

void WidenRow(const std::uint32_t* from, int width, int scale, std::uint32_t* to) {
    switch (scale) {
    case 2:
        return WidenRow<2>(from, width, to);
    case 3:
        return WidenRow<3>(from, width, to);
    case 4:
        return WidenRow<4>(from, width, to);
    default:
        for (int x = 0; x < width; ++x) to = std::fill_n(to, scale, from[x]);
    }
}

} // namespace

void ScaleFrameInto(const QImage& frame, int scale, QImage& into) {
    scale = std::max(scale, 1);
    const QSize size(frame.width() * scale, frame.height() * scale);
    if (into.size() != size || into.format() != frame.format()) into = QImage(size, frame.format());
    if (!FourBytesPerPixel(frame.format())) {
        // Not the back buffer's format: Qt's own scaled copy, slower but general.
        QPainter painter(&into);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.drawImage(QRect(QPoint(0, 0), size), frame);
        return;
    }
    // Each map row is widened once and then copied whole for the other rows of
    // its block: about a sixth of what Qt's general scaled copy costs (see the
    // frame benchmark), which decides whether a larger zoom costs idle time.
    const std::size_t rowBytes = static_cast<std::size_t>(size.width()) * sizeof(std::uint32_t);
    for (int y = 0; y < frame.height(); ++y) {
        const auto* from = reinterpret_cast<const std::uint32_t*>(frame.constScanLine(y));
        WidenRow(from, frame.width(), scale, reinterpret_cast<std::uint32_t*>(into.scanLine(y * scale)));
        const uchar* widened = into.constScanLine(y * scale);
        for (int copy = 1; copy < scale; ++copy)
            std::memcpy(into.scanLine(y * scale + copy), widened, rowBytes);
    }
}

} // namespace corvel
