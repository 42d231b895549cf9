/*
 * Implements the shared base of the editor windows and the helpers that build their controls.
 * EditorDialog creates its Ok and Cancel buttons, sends Ok through the subclass's confirm() and
 * every cancel through reject(). The finished_ flag makes cancelled() run at most once, and never
 * after a stored Ok. Each Add helper creates one control as a child of the given parent and sets
 * its names and geometry, so the parent owns it. CellPreview draws one 32 by 32 cell of a sheet,
 * and the dialog paints a frame under every visible preview.
 */
#include "editor/EditorWidgets.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>

#include "model/NumberReader.h"
#include "platform/DialogService.h"
#include "shell/FrontEndArt.h"

namespace corvel {

EditorDialog::EditorDialog(const QString& objectName, const QString& caption, const QString& purpose,
                           QSize size, DialogService& dialogs, QWidget* parent)
    : GameDialog(parent, objectName, size, purpose), dialogs_(dialogs) {
    setWindowTitle(caption);
    setStyleSheet(EditorControlStyle());
    // The buttons are created without geometry; a subclass places them with placeButtons().
    cmdOk_ = new PictureButton(QStringLiteral("cmdOk"), QStringLiteral("Ok"), this);
    cmdCancel_ = new PictureButton(QStringLiteral("cmdCancel"), QStringLiteral("Cancel"), this);
    connect(cmdOk_, &QAbstractButton::clicked, this, &EditorDialog::ok);
    connect(cmdCancel_, &QAbstractButton::clicked, this, &EditorDialog::reject);
}

void EditorDialog::placeButtons(int y) {
    constexpr int w = 130, h = 40, gap = 16;
    // Example: a width of 400 gives left = (400 - 260 - 16) / 2 = 62, so Ok spans 62 to 192 and
    // Cancel starts at 208.
    const int left = (width() - 2 * w - gap) / 2;
    cmdOk_->setGeometry(left, y, w, h);
    cmdCancel_->setGeometry(left + w + gap, y, w, h);
}

void EditorDialog::ok() {
    const QString problem = confirm();
    // On refusal finished_ stays false, so a later cancel still reports cancelled().
    if (!problem.isEmpty()) {
        dialogs_.Inform(problem);
        return;
    }
    // Set before accept(), so a reject() that arrives afterwards no longer reports a cancel.
    finished_ = true;
    accept();
}

void EditorDialog::reject() {
    // reject() can arrive more than once: from Esc, from Cancel, from the close button, or when
    // the window is closed from outside. The flag limits cancelled() to the first of these.
    if (!finished_) {
        finished_ = true;
        cancelled();
    }
    GameDialog::reject();
}

void EditorDialog::paintEvent(QPaintEvent* event) {
    GameDialog::paintEvent(event);
    QPainter p(this);
    // Previews sit in a small carved frame.
    p.setRenderHint(QPainter::Antialiasing);
    // Frames are drawn on the dialog, behind the child widgets, 4.5 pixels around each preview.
    // Hidden previews get no frame.
    for (const CellPreview* preview : findChildren<CellPreview*>()) {
        if (!preview->isVisible()) continue;
        const QRectF r = QRectF(preview->geometry()).adjusted(-4.5, -4.5, 4.5, 4.5);
        p.setPen(QPen(QColor(122, 88, 34), 3));
        p.setBrush(QColor(40, 24, 10));
        p.drawRoundedRect(r, 3, 3);
    }
}

void EditorDialog::keyPressEvent(QKeyEvent* event) {
    // Enter in a list that is open belongs to the list; otherwise it means "Ok".
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !cmdCancel_->hasFocus()) {
        auto* combo = qobject_cast<QComboBox*>(focusWidget());
        // A combo box with its popup open keeps Enter for choosing an entry.
        if (!combo || !combo->view()->isVisible()) {
            event->accept();
            // click() takes the same path as a mouse click, so confirm() still decides whether the
            // window closes.
            cmdOk_->click();
            return;
        }
    }
    GameDialog::keyPressEvent(event);
}

int ButtonMask(Qt::MouseButtons buttons) {
    int mask = 0;
    // Example: left and middle pressed together give 1 | 4 = 5.
    if (buttons & Qt::LeftButton) mask |= 1;
    if (buttons & Qt::RightButton) mask |= 2;
    if (buttons & ~(Qt::LeftButton | Qt::RightButton)) mask |= 4;
    return mask;
}

CellPreview::CellPreview(const QString& objectName, const QString& accessibleName, QWidget* parent)
    : QWidget(parent) {
    setObjectName(objectName);
    setAccessibleName(accessibleName);
    setFixedSize(32, 32);
    // The attribute is only valid because paintEvent covers every pixel, starting with the black
    // fill.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CellPreview::SetSheet(const QImage& sheet) {
    sheet_ = sheet;
    update();
}

void CellPreview::ShowCell(int x, int y) {
    cell_ = QPoint(x, y);
    update();
}

void CellPreview::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    // The source rectangle is 32 by 32 at cell_. Any part outside the sheet stays black, and
    // without a sheet the whole cell stays black.
    if (!sheet_.isNull()) p.drawImage(QPoint(0, 0), sheet_, QRect(cell_, size()));
}

QLabel* AddCaption(QWidget* parent, const QString& text, const QRect& geometry, QWidget* buddy) {
    auto* label = new QLabel(text, parent);
    label->setFont(ArtTextFont(14, true));
    label->setAlignment(Qt::AlignVCenter | Qt::AlignRight);
    label->setGeometry(geometry);
    if (buddy) {
        // The buddy lets the caption's shortcut move focus to the control.
        label->setBuddy(buddy);
        buddy->setAccessibleName(text);
    }
    return label;
}

ValueScroll AddValueScroll(QWidget* parent, const QString& name, const QString& caption, int lo, int hi,
                           int initial, const QRect& captionRect, const QRect& barRect,
                           const QRect& valueRect) {
    ValueScroll s;
    s.bar = new QScrollBar(Qt::Horizontal, parent);
    s.bar->setObjectName(QStringLiteral("scrl") + name);
    s.bar->setRange(lo, hi);
    s.bar->setValue(initial);
    s.bar->setSingleStep(1);
    // A tenth of the range, kept between 1 and 10: a range of 0 to 255 gives 25, which is cut to
    // 10, and a range of 0 to 5 gives 0, which is raised to 1.
    s.bar->setPageStep(std::max(1, std::min(10, (hi - lo) / 10)));
    s.bar->setFocusPolicy(Qt::StrongFocus);
    // A scroll bar's keys run backwards by default (made for vertical views):
    // here Right and Up make the number bigger, as on a slider.
    s.bar->setInvertedControls(false);
    s.bar->setGeometry(barRect);
    AddCaption(parent, caption, captionRect, s.bar);
    s.value = new QLabel(parent);
    s.value->setObjectName(QStringLiteral("lbl") + name);
    s.value->setFont(ArtTextFont(14, true));
    s.value->setGeometry(valueRect);
    QLabel* value = s.value;
    // Because the label is the context object of the connection, the connection ends when the
    // label is destroyed.
    const auto show = [value](int v) { value->setText(QString::fromStdString(DisplayNumberText(v))); };
    // The value was set before the connection was made, so the label has to be filled once by
    // hand.
    show(initial);
    QObject::connect(s.bar, &QScrollBar::valueChanged, value, show);
    return s;
}

QLineEdit* AddLineEdit(QWidget* parent, const QString& objectName, const QString& caption, int maxLength,
                       const QRect& geometry) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(objectName);
    edit->setAccessibleName(caption);
    // A limit of 0 or less leaves QLineEdit's own default limit.
    if (maxLength > 0) edit->setMaxLength(maxLength);
    edit->setGeometry(geometry);
    return edit;
}

QComboBox* AddComboBox(QWidget* parent, const QString& objectName, const QString& accessibleName,
                       const QRect& geometry) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(objectName);
    combo->setAccessibleName(accessibleName);
    // The popup shows 14 entries before it scrolls.
    combo->setMaxVisibleItems(14);
    combo->setGeometry(geometry);
    return combo;
}

QGroupBox* AddFrame(QWidget* parent, const QString& objectName, const QString& caption,
                    const QRect& geometry) {
    auto* frame = new QGroupBox(caption, parent);
    frame->setObjectName(objectName);
    frame->setAccessibleName(caption);
    frame->setGeometry(geometry);
    return frame;
}

QString EditorControlStyle() {
    // These rules come after the parchment style, so for equal selectors they take precedence. The
    // scroll bar's 18 pixel side margins hold the 16 pixel arrow buttons, which are placed in the
    // margin.
    return ParchmentControlStyle() +
           QStringLiteral(
               "QLineEdit, QComboBox { font-size: 14px; }"
               "QListWidget { font-size: 14px; }"
               "QListWidget::item { padding: 3px 6px; }"
               "QLabel { font-family: 'URW Bookman'; font-size: 14px; }"
               "QGroupBox { color: #5a2c0c; font-family: 'URW Bookman'; font-size: 14px; font-weight: bold;"
               " border: 2px solid #a37a38; border-radius: 6px; margin-top: 10px; padding-top: 6px;"
               " background: rgba(150, 100, 40, 24); }"
               "QGroupBox::title { subcontrol-origin: margin; left: 12px; padding: 0 4px; }"
               "QCheckBox { color: #3b230f; font-family: 'URW Bookman'; font-size: 14px; spacing: 6px; }"
               "QCheckBox:focus { color: #7a2e14; text-decoration: underline; }"
               "QScrollBar:horizontal { background: #e6d2a2; border: 1px solid #8a6424; border-radius: 4px;"
               " height: 18px; margin: 0 18px; }"
               "QScrollBar:horizontal:focus { border: 2px solid #e0a81e; }"
               "QScrollBar::handle:horizontal { background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
               " stop:0 #9a6434, stop:1 #5c3414); border: 1px solid #3b230f; border-radius: 4px;"
               " min-width: 22px; }"
               "QScrollBar::add-line:horizontal, QScrollBar::sub-line:horizontal { background: #7e4e28;"
               " border: 1px solid #3b230f; border-radius: 3px; width: 16px; subcontrol-origin: margin; }"
               "QScrollBar::add-line:horizontal { subcontrol-position: right; }"
               "QScrollBar::sub-line:horizontal { subcontrol-position: left; }"
               "QScrollBar::left-arrow:horizontal, QScrollBar::right-arrow:horizontal { width: 6px; height: "
               "6px;"
               " background: #f0d282; border-radius: 3px; }"
               "QScrollBar::add-page:horizontal, QScrollBar::sub-page:horizontal { background: none; }");
}

} // namespace corvel
