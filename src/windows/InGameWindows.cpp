#include "windows/InGameWindows.h"

#include "game/GameWindow.h"
#include "net/ItemSenders.h"
#include "shell/Client.h"
#include "windows/Casting.h"
#include "windows/DropWindow.h"
#include "windows/InventoryPanel.h"
#include "windows/ListLines.h"
#include "windows/OptionsWindow.h"
#include "windows/TradeWindow.h"
#include "windows/TrainingWindow.h"

namespace corvel {

namespace {
// Shows a panel over the others in its place and gives its list the keys.
void Reveal(QWidget& panel, QWidget& list) {
    panel.show();
    panel.raise();
    list.setFocus(Qt::OtherFocusReason);
}
} // namespace

InGameWindows::InGameWindows(Client& client, GameWindow& window) : client_(client), window_(window) {
    inventory_ = new InventoryPanel(&window.inventoryPanel());
    InventoryPanel* inv = inventory_;
    QObject::connect(inv->lblUseItem, &QAbstractButton::clicked, inv, [this] { UseItem(); });
    QObject::connect(inv->lblDropItem, &QAbstractButton::clicked, inv, [this] { DropItem(); });
    QObject::connect(inv->lblCancel, &QAbstractButton::clicked, inv, [this] { HideInventory(); });
    QObject::connect(inv, &PanelFrame::escapePressed, inv, [this] { HideInventory(); });

    spells_ = new SpellPanel(&window.spellPanel());
    SpellPanel* sp = spells_;
    QObject::connect(sp->lblCast, &QAbstractButton::clicked, sp, [this] { Cast(); });
    QObject::connect(sp->lblSpellsCancel, &QAbstractButton::clicked, sp, [this] { HideSpells(); });
    QObject::connect(sp, &PanelFrame::escapePressed, sp, [this] { HideSpells(); });
    RefreshInventoryList();
}

InGameWindows::~InGameWindows() {
    // The panels live in the game window; they go with these windows.
    delete inventory_.data();
    delete spells_.data();
    delete options_.data();
}

void InGameWindows::RefreshInventoryList() {
    if (inventory_) FillList(*inventory_->lstInv, InventoryLines(client_.state()));
}

void InGameWindows::ShowInventory() {
    RefreshInventoryList();
    if (inventory_) Reveal(window_.inventoryPanel(), *inventory_->lstInv);
}

void InGameWindows::InventoryChanged() {
    if (!inventory_) return;
    // A message (a worn item wearing down, a pick-up, the answer to a use)
    // must not move the selection: Use or Drop pressed next would act on
    // another item than the one the player chose.
    QListWidget& list = *inventory_->lstInv;
    const int chosen = list.currentRow();
    RefreshInventoryList();
    if (chosen >= 0 && chosen < list.count()) list.setCurrentRow(chosen);
}

void InGameWindows::UseItem() {
    const int slot = SelectedPosition(*inventory_->lstInv);
    if (slot > 0) SendUseItem(client_, slot);
}

void InGameWindows::DropItem() {
    const int slot = SelectedPosition(*inventory_->lstInv);
    switch (DropChoice(client_.state(), slot)) {
    case DropKind::Nothing:
        return;
    case DropKind::Whole:
        SendMapDropItem(client_, slot, 0);
        return;
    case DropKind::AskAmount: {
        DropWindow drop(client_, slot, &window_);
        drop.RunModal();
        return;
    }
    }
}

void InGameWindows::HideInventory() {
    window_.inventoryPanel().hide();
    window_.setFocus(Qt::OtherFocusReason);
}

void InGameWindows::ShowSpells() {
    if (!spells_) return;
    FillList(*spells_->lstSpells, SpellLines(client_.state()));
    Reveal(window_.spellPanel(), *spells_->lstSpells);
}

void InGameWindows::Cast() {
    CastSpell(client_, SelectedPosition(*spells_->lstSpells));
}

void InGameWindows::HideSpells() {
    window_.spellPanel().hide();
    window_.setFocus(Qt::OtherFocusReason);
}

void InGameWindows::ShowTraining() {
    if (training_) return;
    TrainingWindow training(client_, &window_);
    training_ = &training;
    training.RunModal();
}

void InGameWindows::ShowOptions() {
    if (options_) {
        options_->raise();
        options_->activateWindow();
        return;
    }
    GameWindow* window = &window_;
    options_ = new OptionsWindow(
        client_.state().Sound, [window](const SoundSettings& s, bool keep) { window->ChangeSound(s, keep); },
        &window_);
    options_->ShowModeless();
}

void InGameWindows::ShowTrade(const TradeOffer& offer) {
    const std::vector<std::string> lines = TradeLines(client_.state(), offer);
    // Offers that arrive while the window is open join its list; the window
    // is not opened a second time inside itself.
    if (trade_) {
        trade_->AddOffers(lines, offer.Repairs);
        return;
    }
    TradeWindow trade(client_, &window_);
    trade_ = &trade;
    trade.AddOffers(lines, offer.Repairs);
    trade.RunModal();
}

} // namespace corvel
