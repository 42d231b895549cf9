#pragma once

#include <QDialog>
#include <QString>

namespace corvel {

// Base of the in-game modal windows (drop, training, trade, repair): the
// front end's framed parchment, the game's caption, a ribbon heading. It opens
// beside the map view, never over it, and Esc or the window frame close it
// as its cancel button does.
class GameDialog : public QDialog {
    Q_OBJECT
public:
    // `parent` is the window it opens from; `purpose` tells a screen reader
    // which window this is (every caption is the game's name).
    GameDialog(QWidget* parent, const QString& objectName, QSize size, const QString& purpose);

    // Shows it modally and returns when it is closed. The game stands still
    // meanwhile; messages keep arriving.
    void RunModal();
    // Shows it in the same place without waiting: the game goes on while it is open.
    void ShowModeless();

protected:
    void paintEvent(QPaintEvent* event) override;
    // The ribbon heading across the top.
    void AddHeading(const QString& text);

private:
    // Beside the window it opens from, clear of its map view.
    void MoveAside();
};

// Where a window of `size` goes so that it hides no part of `avoid` (screen
// coordinates): right of `beside`, else left of it, else below `avoid`, each
// only when it fits on `screen`; otherwise below `avoid`, kept on the screen.
QPoint PlaceAside(QSize size, const QRect& beside, const QRect& avoid, const QRect& screen);

} // namespace corvel
