#pragma once

#include "shell/FrontEndArt.h"

namespace corvel {

// The main menu: new account, login, delete account, credits and quit.
class MainMenuWindow final : public FrontEndWindow {
    Q_OBJECT
public:
    MainMenuWindow();

    PictureButton* picNewAccount;
    PictureButton* picLogin;
    PictureButton* picDeleteAccount;
    PictureButton* picCredits;
    PictureButton* picQuit;
};

} // namespace corvel
