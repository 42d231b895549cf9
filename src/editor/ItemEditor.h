#pragma once

#include "editor/EditorWidgets.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;

namespace corvel {

class Client;

// "frmItemEditor": name, type, picture and the data of the type of one item.
// "Ok" writes the item into the client's table, sends it and ends editing
// items; "Cancel" ends it and sends nothing.
class ItemEditor final : public EditorDialog {
    Q_OBJECT
public:
    ItemEditor(Client& client, long number, QWidget* parent);

protected:
    QString confirm() override;
    void cancelled() override;

private:
    void ShowFrames();

    Client& client_;
    long number_;
    QLineEdit* txtName_;
    QComboBox* cmbType_;
    ValueScroll pic_;
    CellPreview* picPic_;
    QGroupBox *fraEquipment_, *fraVitals_, *fraSpell_;
    ValueScroll durability_, strength_, vitalMod_, spell_;
    QLabel* lblSpellName_;
};

} // namespace corvel
