#include "render/MapView.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "model/Limits.h"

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
    update();
}

void MapView::Present() {
    update();
}

QSize MapView::sizeHint() const {
    return {MAP_VIEW_WIDTH, MAP_VIEW_HEIGHT};
}

int MapView::Scale() const {
    return std::max(1, std::min(width() / MAP_VIEW_WIDTH, height() / MAP_VIEW_HEIGHT));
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

void MapView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const int scale = Scale();
    const QRect target(0, 0, MAP_VIEW_WIDTH * scale, MAP_VIEW_HEIGHT * scale);
    if (frame_ != nullptr && !frame_->isNull()) {
        if (scale == 1) {
            painter.drawImage(QPoint(0, 0), *frame_);
        } else {
            painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
            painter.drawImage(target, *frame_);
        }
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
    if (onPress_ && ToMapPixel(event->position().toPoint(), x, y)) onPress_(x, y, event->button());
    event->accept();
}

void MapView::mouseMoveEvent(QMouseEvent* event) {
    int x = 0, y = 0;
    if (onMove_ && ToMapPixel(event->position().toPoint(), x, y)) onMove_(x, y, event->buttons());
    event->accept();
}

} // namespace corvel
