/*
 * Drives the menu screens before the game. It builds each window on first access and wires its
 * buttons once at that point. It switches windows by showing the next one and hiding the current
 * one. Connect buttons run local checks (fields filled in, name characters, password length,
 * sendable text) and pass the request to RunMenuRequest only when these pass. Cancel leads back to
 * the main menu, except that the character list returns to login and the new-character window
 * returns to the character list.
 */
#include "shell/FrontEnd.h"

#include "model/Limits.h"
#include "platform/IniFile.h"
#include "platform/QtText.h"
#include "shell/AccountWindow.h"
#include "shell/CharsWindow.h"
#include "shell/Client.h"
#include "shell/CreditsWindow.h"
#include "shell/MainMenuWindow.h"
#include "shell/MenuFlow.h"
#include "shell/MenuFlowChecks.h"
#include "shell/NewCharWindow.h"
#include "shell/SettingsSection.h"

namespace corvel {

namespace {
// The Data.ini key that remembers the last login name. It is read when the login window is first
// built and written on each login that passes the checks.
const std::string kLastAccountKey = "LastAccount";
} // namespace

FrontEnd::FrontEnd(Client& client) : client_(client) {}
FrontEnd::~FrontEnd() = default;

void FrontEnd::showWindow(QWidget& window) {
    // A window that is being shown comes up in front anyway; one already
    // showing may sit behind another and is lifted.
    if (window.isVisible()) {
        window.raise();
    } else {
        window.show();
    }
    // Focus moves to the window whether it was just shown or raised.
    window.activateWindow();
}

void FrontEnd::showMainMenu() {
    showWindow(mainMenu());
}

void FrontEnd::backToMainMenu(QWidget& from) {
    // The menu is shown before the caller is hidden, so some front-end window stays visible
    // throughout.
    showMainMenu();
    from.hide();
}

void FrontEnd::hideAccountAndCharacterWindows() {
    // Windows never built are null and are skipped. The main menu is not in this list.
    QWidget* windows[] = {chars_.get(), credits_.get(),    deleteAccount_.get(),
                          login_.get(), newAccount_.get(), newChar_.get()};
    for (QWidget* w : windows) {
        if (w && w->isVisible()) w->hide();
    }
}

void FrontEnd::hideChars() {
    if (chars_) chars_->hide();
}

bool FrontEnd::Sendable(const QString& text) {
    return client_.TypedTextForWire(text).has_value();
}

MainMenuWindow& FrontEnd::mainMenu() {
    if (!mainMenu_) {
        mainMenu_ = std::make_unique<MainMenuWindow>();
        MainMenuWindow* w = mainMenu_.get();
        // These connections are made only once, because mainMenu_ is built only once. Using w as
        // the context ties them to the window's lifetime.
        QObject::connect(w->picNewAccount, &QAbstractButton::clicked, w, [this, w] {
            showWindow(newAccount());
            w->hide();
        });
        QObject::connect(w->picDeleteAccount, &QAbstractButton::clicked, w, [this, w] {
            // The question comes before the delete window appears. If the answer is no, the main
            // menu stays as it is.
            if (!client_.dialogs().Ask(kDeleteAccountQuestion)) return;
            showWindow(deleteAccount());
            w->hide();
        });
        QObject::connect(w->picLogin, &QAbstractButton::clicked, w, [this, w] {
            showWindow(login());
            w->hide();
        });
        QObject::connect(w->picCredits, &QAbstractButton::clicked, w, [this, w] {
            showWindow(credits());
            w->hide();
        });
        QObject::connect(w->picQuit, &QAbstractButton::clicked, w, [this] { client_.ExitProgram(); });
        // Closing the main menu ends the program, the same as Quit.
        QObject::connect(w, &FrontEndWindow::closeRequested, w, [this] { client_.ExitProgram(); });
    }
    return *mainMenu_;
}

AccountWindow& FrontEnd::newAccount() {
    if (!newAccount_) {
        newAccount_ = std::make_unique<AccountWindow>(AccountWindow::Kind::NewAccount);
        AccountWindow* w = newAccount_.get();
        QObject::connect(w, &AccountWindow::connectRequested, w, [this] { newAccountConnect(); });
        QObject::connect(w, &AccountWindow::cancelRequested, w, [this, w] { backToMainMenu(*w); });
    }
    return *newAccount_;
}

AccountWindow& FrontEnd::deleteAccount() {
    if (!deleteAccount_) {
        deleteAccount_ = std::make_unique<AccountWindow>(AccountWindow::Kind::DeleteAccount);
        AccountWindow* w = deleteAccount_.get();
        QObject::connect(w, &AccountWindow::connectRequested, w, [this] { deleteAccountConnect(); });
        QObject::connect(w, &AccountWindow::cancelRequested, w, [this, w] { backToMainMenu(*w); });
    }
    return *deleteAccount_;
}

AccountWindow& FrontEnd::login() {
    if (!login_) {
        login_ = std::make_unique<AccountWindow>(AccountWindow::Kind::Login);
        AccountWindow* w = login_.get();
        // The remembered name is filled in only when the window is first built. Later showings
        // keep whatever the user typed.
        const std::string saved =
            ReadIniValue(client_.settingsPath().toStdString(), SETTINGS_SECTION, kLastAccountKey);
        w->txtName->setText(FromWire(saved));
        QObject::connect(w, &AccountWindow::connectRequested, w, [this] { loginConnect(); });
        QObject::connect(w, &AccountWindow::cancelRequested, w, [this, w] { backToMainMenu(*w); });
    }
    return *login_;
}

CreditsWindow& FrontEnd::credits() {
    if (!credits_) {
        credits_ = std::make_unique<CreditsWindow>();
        CreditsWindow* w = credits_.get();
        QObject::connect(w->lbX, &QAbstractButton::clicked, w, [this, w] { backToMainMenu(*w); });
        QObject::connect(w, &FrontEndWindow::closeRequested, w, [this, w] { backToMainMenu(*w); });
    }
    return *credits_;
}

CharsWindow& FrontEnd::chars() {
    if (!chars_) {
        chars_ = std::make_unique<CharsWindow>();
        CharsWindow* w = chars_.get();
        QObject::connect(w->picUseChar, &QAbstractButton::clicked, w,
                         [this] { RunMenuRequest(client_, MENU_REQUEST_USE_CHAR); });
        QObject::connect(w->picNewChar, &QAbstractButton::clicked, w,
                         [this] { RunMenuRequest(client_, MENU_REQUEST_NEW_CHAR); });
        QObject::connect(w->picDelChar, &QAbstractButton::clicked, w, [this] { deleteCharacter(); });
        // Leaving the character list drops the connection first. The login window then comes back
        // with its name and password still filled in.
        QObject::connect(w->picCancel, &QAbstractButton::clicked, w, [this, w] {
            client_.CloseNetwork();
            showWindow(login());
            w->hide();
        });
    }
    return *chars_;
}

NewCharWindow& FrontEnd::newChar() {
    if (!newChar_) {
        newChar_ = std::make_unique<NewCharWindow>();
        NewCharWindow* w = newChar_.get();
        QObject::connect(w, &NewCharWindow::classSelected, w, [this](int index) { showClass(index); });
        QObject::connect(w->picAddChar, &QAbstractButton::clicked, w, [this] { addCharacter(); });
        QObject::connect(w->picCancel, &QAbstractButton::clicked, w, [this, w] {
            showWindow(chars());
            w->hide();
        });
    }
    return *newChar_;
}

void FrontEnd::newAccountConnect() {
    AccountWindow& w = newAccount();
    // Each failed check returns without sending anything. A rejected name is cleared, while a
    // short password keeps its text and takes focus so it can be extended.
    if (!FilledIn(w.name(), w.password())) return;
    if (CheckNewName(w.name()) == NameVerdict::HighAscii) {
        client_.dialogs().Inform(kHighAsciiText);
        w.txtName->clear();
        return;
    }
    // The length is counted in QString units, so a password one unit under MIN_NEW_PASSWORD_LENGTH
    // is refused.
    if (w.password().size() < MIN_NEW_PASSWORD_LENGTH) {
        client_.dialogs().Inform(kShortPasswordText);
        w.txtPassword->setFocus();
        return;
    }
    if (!Sendable(w.password())) return;
    RunMenuRequest(client_, MENU_REQUEST_NEW_ACCOUNT);
}

void FrontEnd::deleteAccountConnect() {
    AccountWindow& w = deleteAccount();
    if (!FilledIn(w.name(), w.password())) return;
    // Sendable tells the user itself. The || stops at the first failure, so at most one message
    // appears.
    if (!Sendable(w.name()) || !Sendable(w.password())) return;
    RunMenuRequest(client_, MENU_REQUEST_DELETE_ACCOUNT);
}

void FrontEnd::loginConnect() {
    AccountWindow& w = login();
    if (!FilledIn(w.name(), w.password())) return;
    if (!Sendable(w.name()) || !Sendable(w.password())) return;
    // Saved before connecting, whatever the outcome of the login.
    WriteIniValue(client_.settingsPath().toStdString(), SETTINGS_SECTION, kLastAccountKey,
                  ToWire(TrimmedBlanks(w.name())));
    RunMenuRequest(client_, MENU_REQUEST_LOGIN);
}

void FrontEnd::deleteCharacter() {
    if (!client_.dialogs().Ask(kDeleteCharacterQuestion)) return;
    RunMenuRequest(client_, MENU_REQUEST_DEL_CHAR);
}

void FrontEnd::addCharacter() {
    NewCharWindow& w = newChar();
    // An empty name is ignored without any message.
    switch (CheckNewName(w.name())) {
    case NameVerdict::Empty:
        return;
    case NameVerdict::HighAscii:
        client_.dialogs().Inform(kHighAsciiText);
        w.txtName->clear();
        return;
    case NameVerdict::Ok:
        break;
    }
    RunMenuRequest(client_, MENU_REQUEST_ADD_CHAR);
}

void FrontEnd::showClass(int index) {
    // An index with no class record leaves the values already shown unchanged.
    const ClassRecord* cls = client_.state().Classes.find(index);
    if (cls) newChar().showClassValues(ClassValueTexts(*cls));
}

} // namespace corvel
