#include "game/ChatLog.h"

#include <QFontMetrics>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

#include "model/Legibility.h"
#include "platform/QtText.h"

namespace corvel {

ChatLog::ChatLog(QWidget* parent) : QTextEdit(parent) {
    setObjectName(QStringLiteral("txtChat"));
    setAccessibleName(QStringLiteral("Chat log"));
    setReadOnly(true);
    setUndoRedoEnabled(false);
    setAcceptRichText(false);
    setFocusPolicy(Qt::NoFocus);
    setTextInteractionFlags(Qt::TextSelectableByMouse);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    document()->setDocumentMargin(3);
}

void ChatLog::AddChatLine(std::string_view cp1252Text, long colourCode) {
    const Rgb rgb = LegibleOn(PaletteColor(colourCode), BACKGROUND);
    QTextCharFormat format;
    format.setForeground(QColor(rgb.r, rgb.g, rgb.b));
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    // Every line ends with its own break, so the document's last block is the empty one the next line fills.
    cursor.setBlockCharFormat(format);
    cursor.insertText(FromWire(cp1252Text), format);
    cursor.insertBlock();
    setTextCursor(cursor);
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

int ChatLog::HeightForLines(int lines) const {
    ensurePolished(); // the style sheet's font
    const int lineHeight = QFontMetrics(document()->defaultFont()).lineSpacing();
    const int margins = static_cast<int>(2 * document()->documentMargin()) + 2 * frameWidth();
    return (lines + 1) * lineHeight + margins;
}

int ChatLog::LineCount() const {
    return document()->blockCount() - 1;
}

QString ChatLog::LineText(int line) const {
    return document()->findBlockByNumber(line).text();
}

QColor ChatLog::LineColour(int line) const {
    // The colour the line was written in, also for an empty line.
    return document()->findBlockByNumber(line).charFormat().foreground().color();
}

void ChatLog::focusInEvent(QFocusEvent* event) {
    QTextEdit::focusInEvent(event);
    // Keys belong to the game window.
    if (QWidget* w = window()) w->setFocus(Qt::OtherFocusReason);
}

} // namespace corvel
