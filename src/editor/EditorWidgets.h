#pragma once

#include <QImage>
#include <QPointer>
#include <QString>

#include "windows/GameDialog.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QScrollBar;

namespace corvel {

class DialogService;
class PictureButton;

// The base of the map dialogs and the definition editors: an in-game modal
// window (framed parchment, opened beside the map view) with "Ok" (cmdOk) and
// "Cancel" (cmdCancel). Enter presses "Ok"; Esc, "Cancel" and the window's
// close button cancel. "Ok" closes the window only when confirm() accepts; a
// refusal is shown in a message box and the window stays open.
class EditorDialog : public GameDialog {
    Q_OBJECT
public:
    // `purpose` tells a screen reader which window this is.
    EditorDialog(const QString& objectName, const QString& caption, const QString& purpose, QSize size,
                 DialogService& dialogs, QWidget* parent);

    PictureButton* okButton() const { return cmdOk_; }
    PictureButton* cancelButton() const { return cmdCancel_; }

    void reject() override;

protected:
    // Stores what the window shows; returns the refusal message, or an empty text when stored.
    virtual QString confirm() = 0;
    // Called once when the window closes without "Ok".
    virtual void cancelled() {}
    // Places "Ok" and "Cancel" side by side, centred, with their tops at y.
    void placeButtons(int y);

    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ok();
    DialogService& dialogs_;
    PictureButton* cmdOk_ = nullptr;
    PictureButton* cmdCancel_ = nullptr;
    bool finished_ = false; // "Ok" stored, or the window was cancelled
};

// The editor's button mask of Qt's buttons: 1 left, 2 right, 4 any other.
int ButtonMask(Qt::MouseButtons buttons);

// Runs an editor's window modally and destroys it. It may be closed from
// inside its own loop (a message arriving) or lose its parent meanwhile.
template <typename D> void RunAndDestroy(D* dialog) {
    QPointer<D> kept(dialog);
    dialog->RunModal();
    delete kept.data();
}

// A 32 by 32 pixel preview of one cell of a graphics sheet (an empty cell
// where the sheet has none).
class CellPreview final : public QWidget {
    Q_OBJECT
public:
    CellPreview(const QString& objectName, const QString& accessibleName, QWidget* parent);
    void SetSheet(const QImage& sheet);
    // The cell whose top left corner is at (x, y) of the sheet.
    void ShowCell(int x, int y);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage sheet_;
    QPoint cell_;
};

// A caption label, right-aligned, the buddy of its control (which takes the
// caption as its accessible name).
QLabel* AddCaption(QWidget* parent, const QString& text, const QRect& geometry, QWidget* buddy = nullptr);

// A horizontal scroll bar with its value label: the label shows the value as
// decimal text after one blank, from the start and after every change.
struct ValueScroll {
    QScrollBar* bar = nullptr;
    QLabel* value = nullptr;
};
// `name` is the control name without prefix ("Item" gives scrlItem and lblItem).
ValueScroll AddValueScroll(QWidget* parent, const QString& name, const QString& caption, int lo, int hi,
                           int initial, const QRect& captionRect, const QRect& barRect,
                           const QRect& valueRect);

QLineEdit* AddLineEdit(QWidget* parent, const QString& objectName, const QString& caption, int maxLength,
                       const QRect& geometry);
QComboBox* AddComboBox(QWidget* parent, const QString& objectName, const QString& accessibleName,
                       const QRect& geometry);
QGroupBox* AddFrame(QWidget* parent, const QString& objectName, const QString& caption,
                    const QRect& geometry);

// The style of the editors' controls on parchment.
QString EditorControlStyle();

} // namespace corvel
