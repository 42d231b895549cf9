#pragma once

#include <QListWidget>
#include <string>
#include <vector>

#include "shell/FrontEndArt.h"
#include "windows/GameDialog.h"

namespace corvel {

class Client;

// The trade window "frmTrade": the shop's offers, the deal, and for shops
// that repair, the way to the repair window. Deals do not close it.
class TradeWindow final : public GameDialog {
    Q_OBJECT
public:
    TradeWindow(Client& client, QWidget* parent);

    // Adds offer lines below those already listed, selects the first line,
    // and shows the repair button only when the shop repairs.
    void AddOffers(const std::vector<std::string>& lines, bool repairs);

    QListWidget* lstTrade;
    PictureButton* picDeal;
    PictureButton* picFixItems;
    PictureButton* picCancel;

private:
    void Deal();
    void OpenRepair();

    Client& client_;
};

} // namespace corvel
