/*
 * Draws the application icon at a requested size. It fills a rounded, dark gradient tile, frames
 * it in gold, and places the sprite sheet's viewer-facing warrior on top, scaled without
 * smoothing.
 */
#include "tools/Icon.h"

#include <QPainter>
#include <QPainterPath>

#include "tools/Pixels.h"
#include "tools/SpriteSheet.h"

namespace corvel::worldgen {

namespace {
// The standing frame facing the viewer: the first of the "down" frames.
constexpr int kFacingViewerCell = 3;

QImage WarriorFacingViewer() {
    const QImage sheet = DrawSpriteSheet();
    QImage cell = sheet.copy(kFacingViewerCell * CELL, SpriteWarrior * CELL, CELL, CELL)
                      .convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < cell.height(); ++y)
        for (int x = 0; x < cell.width(); ++x)
            if (cell.pixel(x, y) == KEY) cell.setPixel(x, y, 0u);
    return cell;
}
} // namespace

QImage DrawIcon(int size) {
    QImage icon(size, size, QImage::Format_ARGB32);
    icon.fill(Qt::transparent);
    QPainter p(&icon);
    p.setRenderHint(QPainter::Antialiasing);

    // At size 32 the pen is 2 px wide and the tile is inset by 1 px, half the pen, so the border
    // stays inside the image.
    const double edge = size / 16.0;
    const QRectF tile(edge / 2, edge / 2, size - edge, size - edge);
    QPainterPath rounded;
    rounded.addRoundedRect(tile, size / 6.0, size / 6.0);
    QLinearGradient back(0, 0, 0, size);
    back.setColorAt(0, QColor(0x2A, 0x22, 0x1A));
    back.setColorAt(1, QColor(0x0B, 0x0A, 0x0D));
    p.fillPath(rounded, back);
    p.setPen(QPen(QColor(0xC8, 0xA2, 0x5A), edge));
    p.drawPath(rounded);

    // Pixel art keeps its hard edges: scaled without smoothing.
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    // At size 32 the figure is 26 px. It is centred at 3 px and lowered by size / 32 = 1 px,
    // giving a top edge at 4.
    const int figure = size * 13 / 16;
    p.drawImage(QRect((size - figure) / 2, (size - figure) / 2 + size / 32, figure, figure),
                WarriorFacingViewer());
    return icon;
}

} // namespace corvel::worldgen
