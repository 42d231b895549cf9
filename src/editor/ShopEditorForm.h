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

// "Ok": name, greeting, farewell and the repair flag; the trade slots are
// already in the shop. Nothing is written when a text cannot travel.
std::optional<QString> ConfirmShop(const ShopEditorForm& form, ShopRecord& shop);

} // namespace corvel
