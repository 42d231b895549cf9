#pragma once

#include "editor/EditorWidgets.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;

namespace corvel {

class Client;

// "frmShopEditor": one shop's name, greeting, farewell, repairs, and its eight
// trade offers, written one slot at a time by "Update"; choosing a line shows
// its offer in the fields "Update" writes from. "Ok" writes the shop
// into the client's table, sends it and ends editing shops; "Cancel" ends it
// and sends nothing (offers already updated stay in the client's copy).
class ShopEditor final : public EditorDialog {
    Q_OBJECT
public:
    ShopEditor(Client& client, long number, QWidget* parent);

    // "Update": the selected slot takes the chosen items and amounts.
    void UpdateOffer();

protected:
    QString confirm() override;
    void cancelled() override;
    // Enter among the offer's controls means "Update", elsewhere "Ok".
    void keyPressEvent(QKeyEvent* event) override;

private:
    // ListShopOffers: the eight lines again, the first selected.
    void ListShopOffers();
    // The offer of a line (0..7) into the item lists and amount boxes.
    void ShowOffer(int line);

    Client& client_;
    long number_;
    QLineEdit *txtName_, *txtJoinSay_, *txtLeaveSay_;
    QCheckBox* chkFixesItems_;
    QListWidget* lstTradeItem_;
    QComboBox *cmbItemGive_, *cmbItemGet_;
    QLineEdit *txtItemGiveValue_, *txtItemGetValue_;
};

} // namespace corvel
