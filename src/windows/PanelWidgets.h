#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QListWidget>
#include <QPainter>
#include <QString>
#include <QWidget>
#include <initializer_list>
#include <string>
#include <vector>

// The pieces of the panels that open over the side panel's lower part: the
// same dark wood and gold as the side panel itself.
namespace corvel {

// The colours of the carved wood: its gold edges and their dim inner line,
// the parchment of its texts, and the dark window around it.
namespace wood {
inline const QColor kGold(0xC8, 0xA2, 0x5F);
inline const QColor kGoldDim(0x7A, 0x62, 0x3A);
inline const QColor kParchment(0xF2, 0xE4, 0xC4);
inline const QColor kWindowBack(0x17, 0x12, 0x0E);
} // namespace wood

// The carved-wood board behind the side panel and the map editor's column:
// the window's dark surroundings, then a shaded board in a rounded gold frame
// with a dim inner line, filling `area` of the painter's device.
void PaintWoodPanel(QPainter& painter, const QRect& area);

// A label used as a button: gold text that lights up under the pointer or
// with the keyboard focus. It takes the focus with Tab or a click, and Space,
// Enter and Return press it.
class PanelLink final : public QAbstractButton {
    Q_OBJECT
public:
    PanelLink(const QString& objectName, const QString& caption, QWidget* parent);
    QSize sizeHint() const override;

    // Links side by side show their captions in one size: the largest in
    // which every one of them fits its width (set their geometry first).
    static void MatchCaptions(std::initializer_list<PanelLink*> links);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The caption's size in points, at most this much.
    double CaptionSize(double largest) const;
    double largest_ = 9.5;
};

// A panel's backdrop and title, filling the panel it is put in. Esc in any of
// its controls means its cancel button.
class PanelFrame : public QWidget {
    Q_OBJECT
public:
    static constexpr int TITLE_HEIGHT = 24;
    PanelFrame(const QString& title, QWidget* panel);

    // A list of the panel, styled for it, whose lines wrap rather than hide text.
    QListWidget* AddList(const QString& objectName, const QString& accessibleName);

signals:
    void escapePressed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString title_;
};

// Replaces a list's lines (Windows-1252 texts) and selects the first.
void FillList(QListWidget& list, const std::vector<std::string>& lines);
// The selected line's position from 1; 0 when no line is selected.
int SelectedPosition(const QListWidget& list);

} // namespace corvel
