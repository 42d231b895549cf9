#pragma once

#include <QWidget>
#include <memory>

namespace corvel {

class Client;

// The front-end windows (main menu, account and character windows, credits).
// Each is created on first use and afterwards only shown and hidden.
class FrontEnd {
public:
    explicit FrontEnd(Client& client);
    ~FrontEnd();

    void showMainMenu();
    // Hides every account and character window that is showing.
    void hideAccountAndCharacterWindows();

    QWidget& mainMenu();

private:
    Client& client_;
    std::unique_ptr<QWidget> mainMenu_;
};

} // namespace corvel
