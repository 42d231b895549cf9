#pragma once

#include <QTextEdit>
#include <string_view>

#include "model/Codes.h"

namespace corvel {

// The chat log "txtChat": every chat line and notice, each in its colour, the
// newest at the bottom and kept in view. It never keeps the keyboard focus, so
// typing always reaches the game window; text can still be selected with the mouse.
class ChatLog final : public QTextEdit {
public:
    explicit ChatLog(QWidget* parent = nullptr);

    // The log's near-black ground (the game window's style sheet paints it).
    static constexpr Rgb BACKGROUND{0x0B, 0x0A, 0x0D};

    // Appends a Windows-1252 text as one line in the colour of a colour code
    // (a code outside the palette shows white); a colour too dark to read on
    // the log's ground is shown as a paler shade of itself. The text is shown as it is:
    // no markup is interpreted, leading blanks stay, an empty text is an empty line.
    void AddChatLine(std::string_view cp1252Text, long colourCode);

    // The lines so far, oldest first.
    int LineCount() const;
    QString LineText(int line) const;
    QColor LineColour(int line) const;

    // The height that shows this many lines above the empty one the next line fills.
    int HeightForLines(int lines) const;

protected:
    void focusInEvent(QFocusEvent* event) override;
};

} // namespace corvel
