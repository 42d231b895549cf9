#pragma once

#include "shell/FrontEndArt.h"

namespace corvel {

// The people behind the game; the mark in the corner leads back to the main menu.
class CreditsWindow final : public FrontEndWindow {
    Q_OBJECT
public:
    CreditsWindow();

    PictureButton* lbX;
};

} // namespace corvel
