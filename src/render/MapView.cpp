#include "render/MapView.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cstring>

#include "model/Limits.h"
#include "render/FrameScaling.h"

namespace corvel {

MapView::MapView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("picScreen"));
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(MAP_VIEW_WIDTH, MAP_VIEW_HEIGHT);
    setAccessibleName(QStringLiteral("Map view"));
}

void MapView::SetSource(const QImage* frame) {
    frame_ = frame;
    scaledStale_ = true;
    update();
}

namespace {

// Pixel for pixel, line by line (a line may be padded).
bool SamePixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size() || a.format() != b.format() || a.isNull()) return false;
    const auto bytes = (static_cast<std::size_t>(a.width()) * static_cast<std::size_t>(a.depth()) + 7) / 8;
    for (int y = 0; y < a.height(); ++y)
        if (std::memcmp(a.constScanLine(y), b.constScanLine(y), bytes) != 0) return false;
    return true;
}

// Copies into the kept image, allocating only when the size or format changes:
// in rain every pass presents a changed frame.
void KeepCopy(const QImage& from, QImage& into) {
    if (into.size() != from.size() || into.format() != from.format()) {
        into = from.copy();
        return;
    }
    const auto bytes =
        (static_cast<std::size_t>(from.width()) * static_cast<std::size_t>(from.depth()) + 7) / 8;
    for (int y = 0; y < from.height(); ++y) std::memcpy(into.scanLine(y), from.constScanLine(y), bytes);
}

} // namespace

bool MapView::Present() {
    if (frame_ != nullptr && SamePixels(*frame_, presented_)) return false;
    if (frame_ != nullptr) KeepCopy(*frame_, presented_);
    scaledStale_ = true;
    update();
    return true;
}

QSize MapView::sizeHint() const {
    return {MAP_VIEW_WIDTH, MAP_VIEW_HEIGHT};
}

int MapView::Scale() const {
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
    if (widgetPos.x() < 0 || widgetPos.y() < 0) return false;
    const int mx = widgetPos.x() / scale, my = widgetPos.y() / scale;
    if (mx >= MAP_VIEW_WIDTH || my >= MAP_VIEW_HEIGHT) return false;
    x = mx;
    y = my;
    return true;
}

const QImage& MapView::ScaledFrame(int scale) {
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
    if (onRelease_) onRelease_(event->button());
    event->accept();
}

} // namespace corvel
