#pragma once

#include "editor/EditorWidgets.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace corvel {

class Client;

// "frmNpcEditor": one NPC's name, attack text, sprite, spawn time, behaviour,
// range, drop and statistics, with the derived "Start HP" and "Exp Given".
// "Ok" writes the NPC into the client's table, sends it and ends editing
// NPCs; "Cancel" ends it and sends nothing.
class NpcEditor final : public EditorDialog {
    Q_OBJECT
public:
    NpcEditor(Client& client, long number, QWidget* parent);

protected:
    QString confirm() override;
    void cancelled() override;

private:
    void ShowStartHp();
    void ShowExpGiven();

    Client& client_;
    long number_;
    QLineEdit *txtName_, *txtAttackSay_, *txtSpawnSecs_, *txtChance_;
    QComboBox* cmbBehavior_;
    ValueScroll sprite_, range_, num_, value_, str_, def_, speed_, magi_;
    CellPreview* picSprite_;
    QLabel *lblItemName_, *lblStartHP_, *lblExpGiven_;
};

} // namespace corvel
