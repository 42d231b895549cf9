/*
 * Builds the main menu: the titled dusk scene across the top and five plaque buttons stacked below
 * it. Keyboard focus starts on New Account, and Tab moves down the column. Esc is turned off, so
 * only the window frame or Quit leaves the menu.
 */
#include "shell/MainMenuWindow.h"

namespace corvel {

MainMenuWindow::MainMenuWindow()
    : FrontEndWindow(QStringLiteral("frmMainMenu"), QSize(560, 520), QStringLiteral("Main menu")) {
    escapeCloses_ = false; // closing the main menu ends the program: not on a stray Esc
    auto* picture = new ArtPicture(QStringLiteral("Picture1"), ArtPicture::Kind::DuskSceneWithTitle,
                                   QStringLiteral("Corvel, a keep under the moon at dusk"), this);
    picture->setGeometry(28, 28, 504, 214);

    const int x = 160;
    const int width = 240;
    int y = 262;
    // The lambda captures y by reference, so each call places one button and then moves y down by
    // 46 (42 high plus a 4-pixel gap). The five buttons land at y 262, 308, 354, 400 and 446, and
    // the last one ends at 488, inside the 520-high window.
    auto button = [&](const char* name, const char* caption) {
        auto* b = new PictureButton(QLatin1String(name), QLatin1String(caption), this);
        b->setGeometry(x, y, width, 42);
        y += 46;
        return b;
    };
    picNewAccount = button("picNewAccount", "New Account");
    picLogin = button("picLogin", "Login");
    picDeleteAccount = button("picDeleteAccount", "Delete Account");
    picCredits = button("picCredits", "Credits");
    picQuit = button("picQuit", "Quit");
    setTabOrder(picNewAccount, picLogin);
    setTabOrder(picLogin, picDeleteAccount);
    setTabOrder(picDeleteAccount, picCredits);
    setTabOrder(picCredits, picQuit);
    picNewAccount->setFocus();
}

} // namespace corvel
