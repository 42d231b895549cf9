#pragma once

#include <array>

#include "editor/EditorWidgets.h"
#include "editor/MapEditorState.h"
#include "editor/MapPropertiesForm.h"
#include "model/ClientState.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace corvel {

// frmMapProperties: the current map's name, neighbours, moral, music, boot
// position, shop and NPCs; "Ok" writes them into the map (nothing is sent).
// The neighbours and the boot map are typed as numbers or chosen by name
// from the maps the client keeps; the music is chosen by its number or by
// the name of the piece.
class MapPropertiesDialog final : public EditorDialog {
    Q_OBJECT
public:
    // `choices` names the maps and music the lists offer.
    MapPropertiesDialog(ClientState& state, const MapChoices& choices, DialogService& dialogs,
                        QWidget* parent);

protected:
    QString confirm() override;

private:
    ClientState& state_;
    QLineEdit* txtName_;
    QLineEdit *txtUp_, *txtDown_, *txtLeft_, *txtRight_;
    QComboBox* cmbMoral_;
    ValueScroll music_;
    QComboBox* cmbMusic_;
    QLineEdit *txtBootMap_, *txtBootX_, *txtBootY_;
    QComboBox* cmbShop_;
    std::array<QComboBox*, LIMIT_MAP_NPCS> cmbNpc_{};
};

// frmMapWarp: where the next warp tile leads.
class MapWarpDialog final : public EditorDialog {
    Q_OBJECT
public:
    MapWarpDialog(MapEditorState& editor, DialogService& dialogs, QWidget* parent);

protected:
    QString confirm() override;

private:
    MapEditorState& editor_;
    QLineEdit* txtMap_;
    ValueScroll x_, y_;
};

// frmMapItem: the item and amount the next item tile holds.
class MapItemDialog final : public EditorDialog {
    Q_OBJECT
public:
    MapItemDialog(MapEditorState& editor, const ClientState& state, DialogService& dialogs, QWidget* parent);

protected:
    QString confirm() override;

private:
    MapEditorState& editor_;
    ValueScroll item_, value_;
};

// frmMapKey: the key item of the next door, and whether using it takes it away.
class MapKeyDialog final : public EditorDialog {
    Q_OBJECT
public:
    MapKeyDialog(MapEditorState& editor, const ClientState& state, DialogService& dialogs, QWidget* parent);

protected:
    QString confirm() override;

private:
    MapEditorState& editor_;
    ValueScroll item_;
    QCheckBox* chkTake_;
};

// frmKeyOpen: the door that the next key-open tile opens.
class KeyOpenDialog final : public EditorDialog {
    Q_OBJECT
public:
    KeyOpenDialog(MapEditorState& editor, DialogService& dialogs, QWidget* parent);

protected:
    QString confirm() override;

private:
    MapEditorState& editor_;
    ValueScroll x_, y_;
};

} // namespace corvel
