/*
 * Draws and drives the tile sheet chooser and its one-cell preview, which share the choice
 * (PickedColumn, PickedRow) in a MapEditorState. The picker is a fixed 7 by 7 cell window holding
 * a child SheetView as large as the whole sheet. Scrolling moves that child up inside the clipping
 * parent rather than painting at an offset. Mouse input goes through PickTile and keys through
 * MovePickedTile, and both end by calling onPreview so the owner can repaint the preview. The
 * picker never scrolls itself: it asks through onScrollWanted and moves only when ScrollTo is
 * called.
 */
#include "editor/TilePicker.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>

#include "editor/EditorWidgets.h"
#include "editor/MapPainting.h"

namespace corvel {

namespace {

const QColor kSelectGold(255, 214, 96);

// Where no sheet is: a dark hatch, so that an empty cell is not taken for a tile.
void PaintEmpty(QPainter& p, const QRect& area) {
    p.fillRect(area, QColor(0x14, 0x10, 0x0C));
    p.setPen(QPen(QColor(0x3A, 0x2E, 0x22), 1));
    // Diagonals rising to the right, 12 pixels apart; starting one width above the top makes the
    // first line pass through the top-left corner, so the hatch leaves no gap there.
    for (int d = area.top() - area.width(); d < area.bottom(); d += 12)
        p.drawLine(area.left(), d + area.width(), area.left() + area.width(), d);
}

} // namespace

// "picBackSelect": the sheet, 7 cells by 255 rows; it reports presses and
// moves to the picker's choice.
class TilePicker::SheetView final : public QWidget {
public:
    SheetView(TilePicker& picker) : QWidget(&picker), picker_(picker) {
        setObjectName(QStringLiteral("picBackSelect"));
        setAccessibleName(QStringLiteral("Tile sheet"));
        setMouseTracking(true);
        // Each paint fills its whole dirty rectangle first, so Qt need not clear the background.
        setAttribute(Qt::WA_OpaquePaintEvent);
        // The full sheet height; the 7-cell parent clips it to what is in view.
        setGeometry(0, 0, PICKER_COLUMNS * TILE_SIZE, PICKER_ROWS * TILE_SIZE);
        setCursor(Qt::CrossCursor);
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter p(this);
        const QRect dirty = event->rect();
        const QImage& sheet = picker_.sheet_;
        PaintEmpty(p, dirty);
        // Copies the dirty part from the same place in the sheet; below a shorter sheet the hatch
        // stays visible.
        if (!sheet.isNull()) p.drawImage(dirty.topLeft(), sheet, dirty);
        if (hover_.x() >= 0) {
            p.setPen(QPen(QColor(255, 255, 255, 150), 1, Qt::DashLine));
            p.drawRect(hover_.x() * TILE_SIZE, hover_.y() * TILE_SIZE, TILE_SIZE - 1, TILE_SIZE - 1);
        }
        const MapEditorState& e = picker_.editor_;
        const QRect chosen(e.PickedColumn * TILE_SIZE, e.PickedRow * TILE_SIZE, TILE_SIZE, TILE_SIZE);
        // A 3-pixel black frame under a 1-pixel coloured one keeps the choice visible on any tile;
        // gold only while the picker has focus.
        p.setPen(QPen(Qt::black, 3));
        p.drawRect(chosen.adjusted(1, 1, -2, -2));
        p.setPen(QPen(picker_.hasFocus() ? kSelectGold : QColor(0xC8, 0xA2, 0x5F), 1));
        p.drawRect(chosen.adjusted(1, 1, -2, -2));
    }

    void mousePressEvent(QMouseEvent* event) override { Pointer(event->button(), event->position()); }
    // Moves pass the held buttons, so dragging with the button down keeps choosing cells.
    void mouseMoveEvent(QMouseEvent* event) override { Pointer(event->buttons(), event->position()); }
    void leaveEvent(QEvent*) override {
        hover_ = QPoint(-1, -1);
        update();
    }

private:
    void Pointer(Qt::MouseButtons buttons, QPointF at) {
        // With 32-pixel tiles, a point at (70.5, 40) falls in cell (2, 1).
        const QPoint cell(static_cast<int>(at.x()) / TILE_SIZE, static_cast<int>(at.y()) / TILE_SIZE);
        // Integer division truncates toward zero, so x = -5 would give column 0; the guard keeps
        // such points from moving the hover frame.
        if (at.x() >= 0 && at.y() >= 0 && cell != hover_ && rect().contains(at.toPoint())) {
            hover_ = cell;
            update();
        }
        // Repaints only when PickTile reports that the choice changed.
        if (PickTile(picker_.editor_, ButtonMask(buttons), at.x(), at.y())) update();
        // Whatever the buttons, the preview shows the chosen cell again.
        if (picker_.onPreview) picker_.onPreview();
    }

    TilePicker& picker_;
    QPoint hover_{-1, -1};
};

TilePicker::TilePicker(MapEditorState& editor, QWidget* parent) : QWidget(parent), editor_(editor) {
    setObjectName(QStringLiteral("picBack"));
    setAccessibleName(QStringLiteral("Tile sheet"));
    setFocusPolicy(Qt::TabFocus);
    setFixedSize(VIEW_CELLS * TILE_SIZE, VIEW_CELLS * TILE_SIZE);
    // A child of the picker, so Qt deletes it with the picker.
    sheetWidget_ = new SheetView(*this);
}

void TilePicker::SetSheet(const QImage& sheet) {
    sheet_ = sheet;
    sheetWidget_->update();
}

void TilePicker::ScrollTo(int row) {
    top_ = row;
    // top_ remembers the first visible row for the keyboard and wheel code.
    sheetWidget_->move(0, -row * TILE_SIZE);
}

int TilePicker::SheetRows() const {
    // For example, a 100-pixel sheet gives 3 rows; an empty sheet gives 0, raised to 1 so the
    // clamp below has a valid row 0.
    return std::clamp(sheet_.height() / TILE_SIZE, 1, PICKER_ROWS);
}

void TilePicker::ChoiceChanged() {
    // Assistive tools read the choice from this description, since the sheet itself is only an
    // image.
    setAccessibleDescription(QStringLiteral("Tile %1, column %2, row %3")
                                 .arg(PickedTile(editor_))
                                 .arg(editor_.PickedColumn)
                                 .arg(editor_.PickedRow));
    sheetWidget_->update();
}

void TilePicker::keyPressEvent(QKeyEvent* event) {
    int dc = 0, dr = 0;
    const int rows = SheetRows();
    switch (event->key()) {
    case Qt::Key_Left:
        dc = -1;
        break;
    case Qt::Key_Right:
        dc = 1;
        break;
    case Qt::Key_Up:
        dr = -1;
        break;
    case Qt::Key_Down:
        dr = 1;
        break;
    case Qt::Key_PageUp:
        dr = -VIEW_CELLS;
        break;
    case Qt::Key_PageDown:
        dr = VIEW_CELLS;
        break;
    case Qt::Key_Home:
        // Home and End ask for a move as large as the whole sheet in both directions.
        dr = -PICKER_ROWS;
        dc = -PICKER_COLUMNS;
        break;
    case Qt::Key_End:
        dr = PICKER_ROWS;
        dc = PICKER_COLUMNS;
        break;
    case Qt::Key_Escape:
        // Esc hands the keyboard back to the top-level window.
        if (window()) window()->setFocus(Qt::OtherFocusReason);
        return;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    MovePickedTile(editor_, dc, dr);
    // The keyboard stays on the sheet that is loaded.
    editor_.PickedRow = std::min(editor_.PickedRow, std::max(rows - 1, 0));
    ChoiceChanged();
    int top = top_;
    if (editor_.PickedRow < top) top = editor_.PickedRow;
    // For example, row 12 with top 0 gives top 6, so rows 6..12 are shown.
    if (editor_.PickedRow >= top + VIEW_CELLS) top = editor_.PickedRow - VIEW_CELLS + 1;
    // Only a request: top_ changes when the owner calls ScrollTo.
    if (top != top_ && onScrollWanted) onScrollWanted(top);
    if (onPreview) onPreview();
}

void TilePicker::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    // The chosen cell's frame colour depends on focus, so it must be redrawn.
    sheetWidget_->update();
    if (parentWidget()) parentWidget()->update();
}

void TilePicker::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    sheetWidget_->update();
    if (parentWidget()) parentWidget()->update();
}

void TilePicker::wheelEvent(QWheelEvent* event) {
    // A notch is 120 units; smaller touchpad deltas give 0 steps and scroll nothing.
    const int steps = event->angleDelta().y() / 120;
    // Wheel up (positive) moves toward row 0.
    if (steps != 0 && onScrollWanted) onScrollWanted(std::clamp(top_ - steps, 0, PICKER_ROWS));
    // Accepted even when nothing scrolled, so the wheel does not reach the parent.
    event->accept();
}

TilePreview::TilePreview(const MapEditorState& editor, const TilePicker& picker, QWidget* parent)
    : QWidget(parent), editor_(editor), picker_(picker) {
    setObjectName(QStringLiteral("picSelect"));
    setAccessibleName(QStringLiteral("Chosen tile"));
    setFixedSize(TILE_SIZE, TILE_SIZE);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TilePreview::paintEvent(QPaintEvent*) {
    QPainter p(this);
    PaintEmpty(p, rect());
    // The chosen cell's square in the sheet; with no sheet only the hatch shows.
    const QRect source(editor_.PickedColumn * TILE_SIZE, editor_.PickedRow * TILE_SIZE, TILE_SIZE, TILE_SIZE);
    if (!picker_.Sheet().isNull()) p.drawImage(QPoint(0, 0), picker_.Sheet(), source);
}

} // namespace corvel
