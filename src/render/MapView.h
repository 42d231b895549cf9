#pragma once

#include <QImage>
#include <QWidget>
#include <functional>

namespace corvel {

// The map view "picScreen": shows the composed back buffer 1:1, or at a whole
// multiple when the widget has room for one, pixels kept sharp. It reports
// mouse presses and drags in map pixels (0..511, 0..383) through ToMapPixel,
// the one place where widget pixels become map pixels. It never takes the
// keyboard focus: keys belong to the game window.
class MapView final : public QWidget {
public:
    // Map pixel coordinates, the button pressed and the keys held with it.
    using PressHandler =
        std::function<void(int x, int y, Qt::MouseButton button, Qt::KeyboardModifiers keys)>;
    // Map pixel coordinates and the buttons held while the mouse moves (none
    // while it only hovers, which is reported once mouse tracking is on).
    using MoveHandler = std::function<void(int x, int y, Qt::MouseButtons buttons)>;
    // A button let go, wherever the pointer is by then.
    using ReleaseHandler = std::function<void(Qt::MouseButton button)>;

    explicit MapView(QWidget* parent = nullptr);

    // The image to show, usually Display::BackBuffer(); it must outlive the view
    // or be replaced by nullptr first. Nothing is copied.
    void SetSource(const QImage* frame);
    // Shows the frame now in the source (the loop's flip; the loop leaves out
    // the passes whose frame would not change). A larger zoom rescales a
    // presented frame once, and every other repaint (an uncovered window, a
    // resize) reuses that picture.
    void Present();

    void SetPressHandler(PressHandler handler) { onPress_ = std::move(handler); }
    void SetMoveHandler(MoveHandler handler) { onMove_ = std::move(handler); }
    void SetReleaseHandler(ReleaseHandler handler) { onRelease_ = std::move(handler); }

    // Whole-number zoom for the current widget size (at least 1).
    int Scale() const;
    // The frame as the view shows it, at the zoom it is shown at; null when
    // there is no frame to show.
    QImage ShownImage() const;
    // Widget position to map pixel; false outside the shown frame.
    bool ToMapPixel(QPoint widgetPos, int& x, int& y) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // The presented frame at the current zoom, scaled when it is stale.
    const QImage& ScaledFrame(int scale);

    const QImage* frame_ = nullptr;
    QImage scaled_; // kept between frames, so a repaint is one plain copy
    bool scaledStale_ = true;
    PressHandler onPress_;
    MoveHandler onMove_;
    ReleaseHandler onRelease_;
};

} // namespace corvel
