#pragma once

#include <QWidget>

namespace corvel {

class Client;

// The game window: map view, chat log, side panel and vitals.
class GameWindow final : public QWidget {
    Q_OBJECT
public:
    explicit GameWindow(Client& client);

    // The hand-over from the front end: show, lay out, create the display.
    void Enter();
    // Releases the display; harmless when it was never created.
    void ReleaseDisplay();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    Client& client_;
};

} // namespace corvel
