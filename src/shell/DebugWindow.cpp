/*
 * Shows the debug echo of received message names in a read-only text box that fills a plain
 * window. A shared helper appends text at the end of a text box and scrolls to it.
 */
#include "shell/DebugWindow.h"

#include <QScrollBar>
#include <QVBoxLayout>

#include "shell/Captions.h"

namespace corvel {

void AppendToTextBox(QPlainTextEdit& box, const QString& text, bool lineBreak) {
    // Moving to the end first puts the new text after everything already there, even if the user
    // clicked elsewhere in the box.
    box.moveCursor(QTextCursor::End);
    box.insertPlainText(lineBreak ? text + QLatin1Char('\n') : text);
    box.moveCursor(QTextCursor::End);
    box.ensureCursorVisible();
}

DebugWindow::DebugWindow() {
    setObjectName(QStringLiteral("frmDebug"));
    setWindowTitle(kCaptionGame);
    resize(420, 300);
    txtDebug_ = new QPlainTextEdit(this);
    txtDebug_->setObjectName(QStringLiteral("txtDebug"));
    txtDebug_->setReadOnly(true);
    txtDebug_->setAccessibleName(QStringLiteral("Received messages"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(txtDebug_);
}

void DebugWindow::echo(const QString& name) {
    // The window shows itself on the first echo, and again on any later echo after the user has
    // closed it.
    if (!isVisible()) show();
    AppendToTextBox(*txtDebug_, QStringLiteral("((( Processed Packet ") + name + QStringLiteral(" )))"),
                    true);
}

} // namespace corvel
