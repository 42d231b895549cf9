/*
 * Paints the dark wood panels and gives them their behaviour: the side-panel board, text links
 * used as buttons, and the frame that fills a panel with a title, styled lists and an Esc signal.
 * FillList and SelectedPosition tie a list to the 1-based slot numbers requests use: filling
 * selects row 0, and reading turns row 0 into position 1. A link's caption shrinks to fit its
 * width, and MatchCaptions gives a row of links one shared size.
 */
#include "windows/PanelWidgets.h"

#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "platform/QtText.h"

namespace corvel {

namespace {
using wood::kGold;
using wood::kGoldDim;
using wood::kParchment;
const QColor kPanelTitle(0xE8, 0xC9, 0x8A);
} // namespace

void PaintWoodPanel(QPainter& p, const QRect& area) {
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the strokes on pixel centres inside the area.
    const QRectF r = QRectF(area).adjusted(0.5, 0.5, -0.5, -0.5);
    // Corners outside the rounded frame keep the window's back colour.
    p.fillRect(area, wood::kWindowBack);
    QLinearGradient back(r.topLeft(), r.bottomRight());
    back.setColorAt(0, QColor(0x3A, 0x2C, 0x1F));
    back.setColorAt(0.5, QColor(0x26, 0x1C, 0x13));
    back.setColorAt(1, QColor(0x1A, 0x13, 0x0D));
    QPainterPath frame;
    frame.addRoundedRect(r, 6, 6);
    p.fillPath(frame, back);
    p.setPen(QPen(kGold, 1.5));
    p.drawPath(frame);
    p.setPen(QPen(kGoldDim, 1));
    // The dim inner line runs 3 pixels inside the gold frame.
    p.drawRoundedRect(r.adjusted(3, 3, -3, -3), 4, 4);
}

PanelLink::PanelLink(const QString& objectName, const QString& caption, QWidget* parent)
    : QAbstractButton(parent) {
    setObjectName(objectName);
    setText(caption);
    setAccessibleName(caption);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
}

QSize PanelLink::sizeHint() const {
    QFont f = font();
    f.setBold(true);
    // Width is the bold caption's advance plus 12 pixels of padding; the height is fixed at 22.
    return QSize(QFontMetrics(f).horizontalAdvance(text()) + 12, 22);
}

void PanelLink::keyPressEvent(QKeyEvent* event) {
    // Enter and Return click the link; every other key, Space included, goes to the base class.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

double PanelLink::CaptionSize(double largest) const {
    // The caption shrinks rather than spill out of a narrow button.
    QFont f = font();
    f.setBold(true);
    f.setPointSizeF(largest);
    // Steps down by half a point until the text fits within the width less 6 or the size reaches
    // 6.5, which is the floor even if the text still spills; text too wide at 9.5 and 9.0 but
    // fitting at 8.5 gives 8.5.
    while (f.pointSizeF() > 6.5 && QFontMetrics(f).horizontalAdvance(text()) > width() - 6)
        f.setPointSizeF(f.pointSizeF() - 0.5);
    return f.pointSizeF();
}

void PanelLink::MatchCaptions(std::initializer_list<PanelLink*> links) {
    double size = 9.5;
    // Each link is asked with the running minimum, so the result is the smallest size any link
    // needs, never above 9.5.
    for (const PanelLink* link : links) size = std::min(size, link->CaptionSize(size));
    // Stored as each link's upper bound; paintEvent recomputes from it, so a link can still shrink
    // further later.
    for (PanelLink* link : links) link->largest_ = size;
}

void PanelLink::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Hover or focus lights the link; pressing alone also draws the background, with a parchment
    // border under focus and a dim gold one otherwise.
    const bool lit = underMouse() || hasFocus();
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (lit || isDown()) {
        p.setPen(QPen(hasFocus() ? kParchment : kGoldDim, 1));
        p.setBrush(isDown() ? QColor(0x2A, 0x20, 0x15) : QColor(0x4A, 0x39, 0x25));
        p.drawRoundedRect(r, 4, 4);
    }
    QFont f = font();
    f.setBold(true);
    f.setPointSizeF(CaptionSize(largest_));
    p.setFont(f);
    // A pressed caption moves down 1 pixel; a translucent black shadow offset by 1, 1 is drawn
    // before the caption itself.
    const QRectF textRect = r.translated(0, isDown() ? 1 : 0);
    p.setPen(QColor(0, 0, 0, 170));
    p.drawText(textRect.translated(1, 1), Qt::AlignCenter, text());
    p.setPen(lit ? QColor(0xFF, 0xF2, 0xD0) : kPanelTitle);
    p.drawText(textRect, Qt::AlignCenter, text());
}

PanelFrame::PanelFrame(const QString& title, QWidget* panel) : QWidget(panel), title_(title) {
    // The frame is named after the panel with "Frame" appended.
    setObjectName(panel->objectName() + QStringLiteral("Frame"));
    setGeometry(panel->rect());
    // paintEvent fills the whole rect itself, so Qt need not clear behind it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setStyleSheet(QStringLiteral(
        "QListWidget { background: #120E0A; color: #F2E4C4; border: 1px solid #7A623A; border-radius: 3px;"
        " font-family: 'DejaVu Sans Condensed', 'DejaVu Sans', sans-serif; font-size: 8.5pt; outline: 0; }"
        "QListWidget:focus { border: 1px solid #F2E4C4; }"
        "QListWidget::item { padding: 1px 3px; }"
        "QListWidget::item:selected { background: #7A2E14; color: #FBE9B8; }"
        "QScrollBar:vertical { background: #17120E; width: 10px; margin: 0; }"
        "QScrollBar::handle:vertical { background: #5A4A35; min-height: 20px; border-radius: 3px; margin: "
        "1px; }"
        "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
        "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }"));
    show();
}

QListWidget* PanelFrame::AddList(const QString& objectName, const QString& accessibleName) {
    auto* list = new QListWidget(this);
    list->setObjectName(objectName);
    list->setAccessibleName(accessibleName);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list->setWordWrap(true);
    list->setTextElideMode(Qt::ElideNone);
    // Adjust lays the items out again on resize, so wrapped lines wrap anew.
    list->setResizeMode(QListView::Adjust);
    return list;
}

void PanelFrame::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QLinearGradient back(r.topLeft(), r.bottomLeft());
    back.setColorAt(0, QColor(0x33, 0x27, 0x1B));
    back.setColorAt(1, QColor(0x1C, 0x15, 0x0E));
    p.fillRect(rect(), QColor(0x26, 0x1C, 0x13));
    QPainterPath frame;
    frame.addRoundedRect(r, 5, 5);
    p.fillPath(frame, back);
    p.setPen(QPen(kGold, 1));
    p.drawPath(frame);

    QFont f = font();
    f.setBold(true);
    f.setPointSizeF(11);
    p.setFont(f);
    // The title sits in the top TITLE_HEIGHT pixels; the gold rule at its bottom fades to clear at
    // both ends.
    const QRect titleRect(0, 2, width(), TITLE_HEIGHT - 4);
    p.setPen(QColor(0, 0, 0, 170));
    p.drawText(titleRect.translated(1, 1), Qt::AlignCenter, title_);
    p.setPen(kPanelTitle);
    p.drawText(titleRect, Qt::AlignCenter, title_);
    QLinearGradient rule(6, 0, width() - 6, 0);
    rule.setColorAt(0, QColor(0, 0, 0, 0));
    rule.setColorAt(0.5, kGold);
    rule.setColorAt(1, QColor(0, 0, 0, 0));
    p.fillRect(QRectF(6, TITLE_HEIGHT - 2, width() - 12, 1), rule);
}

void PanelFrame::keyPressEvent(QKeyEvent* event) {
    // Escape that reaches the frame, from the frame or from a child that leaves the key unhandled,
    // becomes escapePressed.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        emit escapePressed();
        return;
    }
    QWidget::keyPressEvent(event);
}

void FillList(QListWidget& list, const std::vector<std::string>& lines) {
    list.clear();
    // FromWire converts each Windows-1252 line for display.
    for (const std::string& line : lines) list.addItem(FromWire(line));
    // An empty list keeps no current row, so SelectedPosition then returns 0.
    if (list.count() > 0) list.setCurrentRow(0);
}

int SelectedPosition(const QListWidget& list) {
    // Row 0 gives 1, the first slot; no current row gives 0.
    return list.currentRow() < 0 ? 0 : list.currentRow() + 1;
}

} // namespace corvel
