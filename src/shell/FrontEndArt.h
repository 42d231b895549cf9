#pragma once

#include <QAbstractButton>
#include <QFont>
#include <QString>
#include <QWidget>

class QPainter;

// The look of the front end, drawn in code: carved wood frames around
// parchment, ribbon headings, a dusk landscape, and plaque-shaped buttons.
namespace corvel {

QFont ArtTitleFont(int pixelSize);
QFont ArtTextFont(int pixelSize, bool bold = false);

// Wood frame with gold trim around a parchment field filling `area`.
void PaintFramedParchment(QPainter& p, const QRect& area);
// A red ribbon with a heading across `area`.
void PaintRibbon(QPainter& p, const QRect& area, const QString& text);
// Moonlit hills, a keep and the game's name, filling `area`.
void PaintDuskScene(QPainter& p, const QRect& area, bool withTitle);
// Style sheet for text boxes, lists and combo boxes on parchment.
QString ParchmentControlStyle();

// A button drawn as a wooden plaque with its caption carved in gold. It takes
// the keyboard focus, and Space, Enter and Return press it.
class PictureButton final : public QAbstractButton {
    Q_OBJECT
public:
    enum class Shape { Plaque, CloseMark };
    PictureButton(const QString& objectName, const QString& caption, QWidget* parent,
                  Shape shape = Shape::Plaque);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    Shape shape_;
};

// A picture without action: a ribbon heading or the dusk landscape.
class ArtPicture final : public QWidget {
    Q_OBJECT
public:
    enum class Kind { Ribbon, DuskScene, DuskSceneWithTitle };
    ArtPicture(const QString& objectName, Kind kind, const QString& text, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Kind kind_;
    QString text_;
};

// Base of every front-end window: fixed size, the game's caption, the framed
// parchment backdrop. Closing it with the window frame asks for the window's
// own way back instead (its cancel button), so no window is lost.
class FrontEndWindow : public QWidget {
    Q_OBJECT
public:
    // `purpose` tells a screen reader which window this is: every caption is the game's name.
    FrontEndWindow(const QString& objectName, QSize size, const QString& purpose);

signals:
    void closeRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // Esc asks for the same way back as closing the window (its cancel or close
    // button), except where closing would end the program.
    void keyPressEvent(QKeyEvent* event) override;
    bool escapeCloses_ = true;
};

} // namespace corvel
