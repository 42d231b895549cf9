#pragma once

#include <QString>
#include <optional>
#include <string>
#include <vector>

#include "model/ClientState.h"

// What the shop editor shows, what "Update" writes into a trade slot and what
// "Ok" writes into the shop, apart from the widgets.
namespace corvel {

struct ShopEditorForm {
    QString name;
    QString joinSay;
    QString leaveSay;
    bool fixesItems = false;
};

ShopEditorForm FillShopEditor(const ShopRecord& shop);

inline constexpr std::string_view EMPTY_TRADE_SLOT = "Empty Trade Slot";

// The list line of trade slot 1..8 (Windows-1252): "Empty Trade Slot" when an
// item number is below 1, else "i: GiveValue GiveName for GetValue GetName".
std::string ShopOfferLine(const ShopRecord& shop, long slot, const ItemTable& items);
std::vector<std::string> ShopOfferLines(const ShopRecord& shop, const ItemTable& items);

// "Update": the trade slot of the selected line (0..7) takes the two chosen
// items (list positions: 0 "None", else the item number) and the typed
// amounts. Nothing is written when no line is chosen or an amount does not
// fit 32 bits; the message for the user comes back.
std::optional<QString> UpdateShopOffer(ShopRecord& shop, int selectedLine, int giveItem,
                                       const QString& giveValue, int getItem, const QString& getValue);

// What the offer's controls show for the trade slot of a line (0..7): the two
// items as list positions (-1 when the number has no entry) and the amounts. A
// slot never used shows "None" and the amount 1, as the controls start.
struct OfferFields {
    int giveItem = 0;
    QString giveValue = QStringLiteral("1");
    int getItem = 0;
    QString getValue = QStringLiteral("1");
};
OfferFields OfferInFields(const ShopRecord& shop, int line);

// An entry of the item lists: "n: name", or "n: (none)" for an item without a
// name (Windows-1252); the entry's position stays the item's number.
std::string ItemChoiceLine(const ItemTable& items, long n);

// "Ok": name, greeting, farewell and the repair flag; the trade slots are
// already in the shop. Nothing is written when a text cannot travel or the
// shop breaks a rule the server checks (the message says which).
std::optional<QString> ConfirmShop(const ShopEditorForm& form, ShopRecord& shop);

} // namespace corvel
