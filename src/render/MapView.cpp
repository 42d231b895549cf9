/*
 * Shows a borrowed frame at a whole-number zoom and turns mouse input into map-pixel callbacks.
 * SetSource and Present only mark the cached scaled picture stale and schedule a repaint.
 * paintEvent rescales once through ScaledFrame, then copies just the exposed part. Presses and
 * moves go through ToMapPixel and reach a handler only if one is set.
 */
#include "render/MapView.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "model/Limits.h"
#include "render/FrameScaling.h"

namespace corvel {

MapView::MapView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("picScreen"));
    setFocusPolicy(Qt::NoFocus);
    // Qt leaves the background unpainted, so paintEvent must paint every pixel itself, hence the
    // black fills.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(MAP_VIEW_WIDTH, MAP_VIEW_HEIGHT);
    setAccessibleName(QStringLiteral("Map view"));
}

void MapView::SetSource(const QImage* frame) {
    frame_ = frame;
    scaledStale_ = true;
    update();
}

void MapView::Present() {
    scaledStale_ = true;
    update();
}

QSize MapView::sizeHint() const {
    return {MAP_VIEW_WIDTH, MAP_VIEW_HEIGHT};
}

int MapView::Scale() const {
    // With 512 by 384 map pixels, a 1100 by 800 widget gives min(2, 2) = 2. A widget smaller than
    // the map gives 0, which becomes 1.
    return std::max(1, std::min(width() / MAP_VIEW_WIDTH, height() / MAP_VIEW_HEIGHT));
}

QImage MapView::ShownImage() const {
    if (frame_ == nullptr || frame_->isNull()) return {};
    const int scale = Scale();
    if (scale == 1) return frame_->copy();
    QImage shown;
    ScaleFrameInto(*frame_, scale, shown);
    return shown;
}

bool MapView::ToMapPixel(QPoint widgetPos, int& x, int& y) const {
    const int scale = Scale();
    // Negatives are rejected first because integer division rounds towards zero: -1 / 2 is 0 and
    // would pass as map pixel 0.
    if (widgetPos.x() < 0 || widgetPos.y() < 0) return false;
    const int mx = widgetPos.x() / scale, my = widgetPos.y() / scale;
    if (mx >= MAP_VIEW_WIDTH || my >= MAP_VIEW_HEIGHT) return false;
    x = mx;
    y = my;
    return true;
}

const QImage& MapView::ScaledFrame(int scale) {
    // A resize can change the zoom without a new frame, so a width mismatch also forces a rescale.
    if (scaledStale_ || scaled_.width() != frame_->width() * scale) {
        ScaleFrameInto(*frame_, scale, scaled_);
        scaledStale_ = false;
    }
    return scaled_;
}

void MapView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const int scale = Scale();
    const QRect target(0, 0, MAP_VIEW_WIDTH * scale, MAP_VIEW_HEIGHT * scale);
    if (frame_ != nullptr && !frame_->isNull()) {
        const QImage& shown = scale == 1 ? *frame_ : ScaledFrame(scale);
        const QRect part = event->rect() & shown.rect();
        painter.drawImage(part.topLeft(), shown, part);
    } else {
        painter.fillRect(target, Qt::black);
    }
    // Room beside a whole-number zoom stays black.
    if (width() > target.width())
        painter.fillRect(target.width(), 0, width() - target.width(), height(), Qt::black);
    if (height() > target.height())
        painter.fillRect(0, target.height(), target.width(), height() - target.height(), Qt::black);
}

void MapView::mousePressEvent(QMouseEvent* event) {
    int x = 0, y = 0;
    if (onPress_ && ToMapPixel(event->position().toPoint(), x, y))
        onPress_(x, y, event->button(), event->modifiers());
    event->accept();
}

void MapView::mouseMoveEvent(QMouseEvent* event) {
    int x = 0, y = 0;
    if (onMove_ && ToMapPixel(event->position().toPoint(), x, y)) onMove_(x, y, event->buttons());
    event->accept();
}

void MapView::mouseReleaseEvent(QMouseEvent* event) {
    // No position check, so a drag that ends outside the frame still reports its release.
    if (onRelease_) onRelease_(event->button());
    event->accept();
}

} // namespace corvel
