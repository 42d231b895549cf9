#pragma once

#include <QImage>
#include <QWidget>
#include <functional>

#include "editor/MapEditorState.h"

namespace corvel {

// The window onto the tile sheet, "picBack" (7 by 7 cells), holding the sheet
// "picBackSelect", which the scroll bar moves up and down by whole rows. A
// left press or drag over the sheet chooses the cell under the pointer; the
// chosen cell is framed. With the keyboard focus (Tab), the arrow keys move
// the choice, Page Up and Page Down by a screen, Home and End to the ends;
// the view follows. Esc gives the keyboard back to the game.
class TilePicker final : public QWidget {
    Q_OBJECT
public:
    static constexpr int VIEW_CELLS = 7;

    TilePicker(MapEditorState& editor, QWidget* parent);

    // The sheet to choose from (a null image shows an empty sheet).
    void SetSheet(const QImage& sheet);
    const QImage& Sheet() const { return sheet_; }
    // ScrollTilePicker: the sheet's top goes to -(row x 32).
    void ScrollTo(int row);
    // Rows the keyboard can reach: those of the loaded sheet.
    int SheetRows() const;
    // Redraws the frame of the chosen cell (after the choice changed elsewhere).
    void ChoiceChanged();

    // The first row the view shows wants to change (to keep the choice in sight).
    std::function<void(int row)> onScrollWanted;
    // The chosen cell changed, or the pointer moved over the sheet.
    std::function<void()> onPreview;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    class SheetView;
    MapEditorState& editor_;
    SheetView* sheetWidget_;
    QImage sheet_;
    int top_ = 0;
};

// "picSelect": the chosen cell, 32 by 32 pixels.
class TilePreview final : public QWidget {
public:
    TilePreview(const MapEditorState& editor, const TilePicker& picker, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const MapEditorState& editor_;
    const TilePicker& picker_;
};

} // namespace corvel
