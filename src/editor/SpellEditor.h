#pragma once

#include "editor/EditorWidgets.h"

class QComboBox;
class QGroupBox;
class QLineEdit;

namespace corvel {

class Client;

// "frmSpellEditor": one spell's name, class, level, type and data. "Ok" writes
// the spell into the client's table, sends it and ends editing spells;
// "Cancel" ends it and sends nothing.
class SpellEditor final : public EditorDialog {
    Q_OBJECT
public:
    SpellEditor(Client& client, long number, QWidget* parent);

protected:
    QString confirm() override;
    void cancelled() override;

private:
    void ShowFrames();

    Client& client_;
    long number_;
    std::size_t classEntries_ = 0;
    QLineEdit* txtName_;
    QComboBox *cmbClassReq_, *cmbType_;
    ValueScroll levelReq_, vitalMod_, itemNum_, itemValue_;
    QGroupBox *fraVitals_, *fraGiveItem_;
};

} // namespace corvel
