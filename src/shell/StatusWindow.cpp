/*
 * A fixed-size window showing one centred status line under a painted "Corvel" title. The owner
 * sets the text through setStatus, and both Esc and closing the window call the exit callback
 * given at construction.
 */
#include "shell/StatusWindow.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>

#include "shell/Captions.h"

namespace corvel {

StatusWindow::StatusWindow(std::function<void()> exitProgram) : exitProgram_(std::move(exitProgram)) {
    setObjectName(QStringLiteral("frmSendGetData"));
    setWindowTitle(kCaptionOnline);
    setFixedSize(360, 110);
    setFocusPolicy(Qt::StrongFocus);
    lblStatus_ = new QLabel(this);
    lblStatus_->setObjectName(QStringLiteral("lblStatus"));
    lblStatus_->setAlignment(Qt::AlignCenter);
    lblStatus_->setWordWrap(true);
    lblStatus_->setStyleSheet(QStringLiteral("color: #f3e6c4; font-size: 13px; font-weight: bold;"));
    auto* layout = new QVBoxLayout(this);
    // The 36-pixel top margin keeps the label below the title that paintEvent draws in the band
    // from y 8 to y 32.
    layout->setContentsMargins(16, 36, 16, 16);
    layout->addWidget(lblStatus_);
}

void StatusWindow::setStatus(const QString& text) {
    lblStatus_->setText(text);
}
QString StatusWindow::status() const {
    return lblStatus_->text();
}

void StatusWindow::keyPressEvent(QKeyEvent* event) {
    // Any key, Esc included, switches the window title to the game caption before the key is
    // handled.
    setWindowTitle(kCaptionGame);
    if (event->key() == Qt::Key_Escape) {
        exitProgram_();
        return;
    }
    QWidget::keyPressEvent(event);
}

void StatusWindow::closeEvent(QCloseEvent* event) {
    // Often the only window showing: closing it must not leave the program running unseen.
    event->accept();
    exitProgram_();
}

void StatusWindow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, QColor(58, 38, 24));
    g.setColorAt(1, QColor(24, 16, 10));
    p.fillRect(rect(), g);
    p.setPen(QPen(QColor(196, 156, 84), 2));
    // Insetting by 3 and 4 keeps the 2-pixel pen of the frame inside the widget's edge.
    p.drawRect(rect().adjusted(3, 3, -4, -4));
    p.setPen(QColor(232, 200, 120));
    QFont f = font();
    f.setBold(true);
    f.setPointSize(11);
    p.setFont(f);
    p.drawText(QRect(0, 8, width(), 24), Qt::AlignCenter, QStringLiteral("Corvel"));
}

} // namespace corvel
