#pragma once

#include <QLabel>
#include <array>

#include "shell/FrontEndArt.h"
#include "windows/DropAmount.h"
#include "windows/GameDialog.h"

namespace corvel {

class Client;

// The drop window "frmDrop": how much of a currency slot to drop. It belongs
// to the slot it was opened for, so the inventory changing meanwhile never
// turns it onto another slot.
class DropWindow final : public GameDialog {
    Q_OBJECT
public:
    DropWindow(Client& client, int slot, QWidget* parent);

    int slot() const { return slot_; }
    std::int32_t amount() const { return amount_.value(); }

    QLabel* lblName;
    QLabel* lblAmmount;
    // +1, +10, +100, +1000, -1, -10, -100, -1000.
    std::array<PictureButton*, 8> steps;
    PictureButton* cmdOk;
    PictureButton* cmdCancel;

private:
    std::int32_t Total() const;
    // Clamps the amount against what the slot holds now, and shows both.
    void RefreshDropAmount();
    void Step(long by);
    void Drop();

    Client& client_;
    int slot_;
    DropAmount amount_;
};

} // namespace corvel
