#pragma once

#include <QPlainTextEdit>
#include <QWidget>

namespace corvel {

// Appends text (and a line break when asked) and keeps the end in view.
void AppendToTextBox(QPlainTextEdit& box, const QString& text, bool lineBreak);

// The window of the "-debug" switch: echoes every received message name.
class DebugWindow final : public QWidget {
    Q_OBJECT
public:
    DebugWindow();
    void echo(const QString& name);
    QPlainTextEdit& textBox() { return *txtDebug_; }

private:
    QPlainTextEdit* txtDebug_;
};

} // namespace corvel
