/*
 * Holds the shop editor's logic apart from the widgets. It turns a ShopRecord into form texts,
 * formats offer lines and item entries, and maps a trade slot onto the offer controls. It also
 * checks and writes one slot for "Update" and the shop's texts for "Ok". Trade slots are numbered
 * 1..LIMIT_TRADES in the record while list lines start at 0, so each crossing between them adds or
 * subtracts one.
 */
#include "editor/ShopEditorForm.h"

#include "editor/DefinitionLists.h"
#include "editor/FormReader.h"
#include "model/EditRules.h"
#include "model/NumberReader.h"
#include "platform/QtText.h"

namespace corvel {

ShopEditorForm FillShopEditor(const ShopRecord& shop) {
    return {FromWire(shop.Name.trimmed()), FromWire(shop.JoinSay.trimmed()),
            FromWire(shop.LeaveSay.trimmed()), shop.FixesItems != 0};
}

namespace {
// An item number the table does not hold gives an empty name rather than failing.
std::string ItemName(const ItemTable& items, long n) {
    const ItemRecord* item = items.find(n);
    return item ? item->Name.trimmed() : std::string();
}
} // namespace

std::string ShopOfferLine(const ShopRecord& shop, long slot, const ItemTable& items) {
    const TradeItemRecord* t = shop.TradeItem.find(slot);
    // A slot is empty when either item number is below 1. Otherwise slot 3 that gives 5 of item 2
    // for 100 of item 1 reads "3: 5 <name of 2> for 100 <name of 1>".
    if (!t || t->GiveItem < 1 || t->GetItem < 1) return std::string(EMPTY_TRADE_SLOT);
    return NumberText(slot) + ": " + NumberText(t->GiveValue) + " " + ItemName(items, t->GiveItem) + " for " +
           NumberText(t->GetValue) + " " + ItemName(items, t->GetItem);
}

std::vector<std::string> ShopOfferLines(const ShopRecord& shop, const ItemTable& items) {
    std::vector<std::string> lines;
    for (long slot = 1; slot <= LIMIT_TRADES; ++slot) lines.push_back(ShopOfferLine(shop, slot, items));
    return lines;
}

OfferFields OfferInFields(const ShopRecord& shop, int line) {
    const TradeItemRecord* t = shop.TradeItem.find(line + 1);
    // A slot equal to a default TradeItemRecord shows the defaults, "None" and "1", rather than
    // its zeros.
    if (!t || *t == TradeItemRecord{}) return {};
    // Item numbers outside 0..LIMIT_ITEMS become -1, which leaves the combo with no entry instead
    // of indexing past it.
    const auto position = [](std::int32_t item) { return item >= 0 && item <= LIMIT_ITEMS ? item : -1; };
    return {position(t->GiveItem), QString::number(t->GiveValue), position(t->GetItem),
            QString::number(t->GetValue)};
}

std::string ItemChoiceLine(const ItemTable& items, long n) {
    const std::string name = ItemName(items, n);
    return DefinitionLine(n, name.empty() ? UNNAMED_DEFINITION : std::string_view(name));
}

std::optional<QString> UpdateShopOffer(ShopRecord& shop, int selectedLine, int giveItem,
                                       const QString& giveValue, int getItem, const QString& getValue) {
    FormReader r;
    // The line must be 0..LIMIT_TRADES-1, so -1 for "nothing selected" fails here. Each item
    // choice allows LIMIT_ITEMS+1 positions because "None" takes position 0.
    const int line = r.choice(selectedLine, LIMIT_TRADES, QStringLiteral("Choose a trade slot in the list."));
    const int give =
        r.choice(giveItem, LIMIT_ITEMS + 1, QStringLiteral("Choose an entry in the \"Item Give\" list."));
    const auto giveAmount = r.number<std::int32_t>(giveValue, QStringLiteral("Value (Item Give)"));
    const int get =
        r.choice(getItem, LIMIT_ITEMS + 1, QStringLiteral("Choose an entry in the \"Item Get\" list."));
    const auto getAmount = r.number<std::int32_t>(getValue, QStringLiteral("Value (Item Get)"));
    if (!r.ok()) return r.problem();
    shop.TradeItem[line + 1] = TradeItemRecord{give, giveAmount, get, getAmount};
    return std::nullopt;
}

std::optional<QString> ConfirmShop(const ShopEditorForm& f, ShopRecord& stored) {
    FormReader r;
    const std::string name = r.text(f.name, QStringLiteral("Name"));
    const std::string join = r.text(f.joinSay, QStringLiteral("Join Say"));
    const std::string leave = r.text(f.leaveSay, QStringLiteral("Leave Say"));
    if (!r.ok()) return r.problem();
    // A copy keeps the trade slots and any other stored fields, and `stored` changes only after
    // ShopProblem passes.
    ShopRecord shop = stored;
    shop.Name.set(name);
    shop.JoinSay.set(join);
    shop.LeaveSay.set(leave);
    shop.FixesItems = f.fixesItems ? 1 : 0;
    if (auto problem = CheckedBeforeSending([&] { return ShopProblem(shop); })) return problem;
    stored = shop;
    return std::nullopt;
}

} // namespace corvel
