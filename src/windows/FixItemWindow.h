#pragma once

#include <QComboBox>
#include <string>
#include <vector>

#include "shell/FrontEndArt.h"
#include "windows/GameDialog.h"

namespace corvel {

class Client;

// The repair window "frmFixItem": every inventory slot as it was when the
// window opened; Fix asks the shop to repair the chosen one, as often as wanted.
class FixItemWindow final : public GameDialog {
    Q_OBJECT
public:
    FixItemWindow(Client& client, QWidget* parent);

    // Fills the slot list and selects its first line.
    void SetSlots(const std::vector<std::string>& lines);

    QComboBox* cmbItem;
    PictureButton* chkFix;
    PictureButton* picCancel;

private:
    Client& client_;
};

} // namespace corvel
