#pragma once

#include <QCheckBox>
#include <QLabel>
#include <QScrollBar>
#include <functional>

#include "model/SoundSettings.h"
#include "shell/FrontEndArt.h"
#include "windows/GameDialog.h"

namespace corvel {

// The sound options "frmOptions" (F10): the music and effects volumes and
// mute. Every change is heard at once; the game goes on while it is open.
class OptionsWindow final : public GameDialog {
    Q_OBJECT
public:
    // `change` hears the settings the window shows after every change; `keep`
    // is false while a scroll bar is being dragged (the value is only tried
    // out) and true once it is let go and for every other change.
    using Change = std::function<void(const SoundSettings& settings, bool keep)>;
    OptionsWindow(const SoundSettings& settings, Change change, QWidget* parent);

    SoundSettings Settings() const;

    QScrollBar* scrlMusicVolume;
    QLabel* lblMusicVolume;
    QScrollBar* scrlEffectsVolume;
    QLabel* lblEffectsVolume;
    QCheckBox* chkMute;
    PictureButton* picClose;

private:
    QScrollBar* AddVolume(const QString& name, const QString& caption, int value, int top,
                          QLabel*& valueLabel);
    void Changed(bool keep);

    Change change_;
};

} // namespace corvel
