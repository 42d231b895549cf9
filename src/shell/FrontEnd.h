#pragma once

#include <QWidget>
#include <memory>

#include "shell/AccountWindow.h"
#include "shell/CharsWindow.h"
#include "shell/CreditsWindow.h"
#include "shell/MainMenuWindow.h"
#include "shell/NewCharWindow.h"

namespace corvel {

class Client;

// The front-end windows (main menu, account and character windows, credits)
// and what their buttons do. Each window is created on first use and
// afterwards only shown and hidden, so typed text stays.
class FrontEnd {
public:
    explicit FrontEnd(Client& client);
    ~FrontEnd();
    FrontEnd(const FrontEnd&) = delete;
    FrontEnd& operator=(const FrontEnd&) = delete;

    void showMainMenu();
    // Hides every account and character window that is showing.
    void hideAccountAndCharacterWindows();
    // Hides the character list if it exists.
    void hideChars();
    // Shows a window in front.
    void showWindow(QWidget& window);

    MainMenuWindow& mainMenu();
    AccountWindow& newAccount();
    AccountWindow& deleteAccount();
    AccountWindow& login();
    CreditsWindow& credits();
    CharsWindow& chars();
    NewCharWindow& newChar();

private:
    void newAccountConnect();
    void deleteAccountConnect();
    void loginConnect();
    void deleteCharacter();
    void addCharacter();
    void showClass(int index);
    void backToMainMenu(QWidget& from);
    // The text can travel on the wire; when not, the user is told.
    bool Sendable(const QString& text);

    Client& client_;
    std::unique_ptr<MainMenuWindow> mainMenu_;
    std::unique_ptr<AccountWindow> newAccount_;
    std::unique_ptr<AccountWindow> deleteAccount_;
    std::unique_ptr<AccountWindow> login_;
    std::unique_ptr<CreditsWindow> credits_;
    std::unique_ptr<CharsWindow> chars_;
    std::unique_ptr<NewCharWindow> newChar_;
};

} // namespace corvel
