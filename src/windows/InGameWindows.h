#pragma once

#include <QPointer>

#include "game/GameHooks.h"

namespace corvel {

class Client;
class GameWindow;
class InventoryPanel;
class OptionsWindow;
class SpellPanel;
class TradeWindow;
class TrainingWindow;

// The in-game windows of the game window: the inventory and spell panels
// over the side panel, the drop, training, trade and repair windows, and the
// sound options.
// The game window and the message handlers reach them through GameHooks.
class InGameWindows final : public GameHooks {
public:
    InGameWindows(Client& client, GameWindow& window);
    ~InGameWindows() override;
    InGameWindows(const InGameWindows&) = delete;
    InGameWindows& operator=(const InGameWindows&) = delete;

    void ShowInventory() override;
    void ShowTraining() override;
    void InventoryChanged() override;
    void ShowSpells() override;
    void ShowTrade(const TradeOffer& offer) override;
    void ShowOptions() override;

private:
    void RefreshInventoryList();
    void UseItem();
    void DropItem();
    void HideInventory();
    void Cast();
    void HideSpells();

    Client& client_;
    GameWindow& window_;
    QPointer<InventoryPanel> inventory_;
    QPointer<SpellPanel> spells_;
    QPointer<TradeWindow> trade_;
    QPointer<TrainingWindow> training_;
    QPointer<OptionsWindow> options_;
};

} // namespace corvel
