#pragma once

#include <QLabel>
#include <QWidget>
#include <functional>

namespace corvel {

// The small window with one status line that stands in front while a request
// runs. Esc in it, or closing it, ends the program.
class StatusWindow final : public QWidget {
    Q_OBJECT
public:
    explicit StatusWindow(std::function<void()> exitProgram);

    void setStatus(const QString& text);
    QString status() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* lblStatus_;
    std::function<void()> exitProgram_;
};

} // namespace corvel
