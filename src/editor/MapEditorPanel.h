#pragma once

#include <QWidget>
#include <functional>

#include "editor/MapEditorState.h"

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QRadioButton;
class QScrollBar;

namespace corvel {

class Client;
class MapEditSession;
class PictureButton;
class TilePicker;
class TilePreview;

// "picMapEditor", the map editor's column beside the side panel: layers or
// attributes and their options, the tile sheet with its scroll bar and the
// chosen tile, the tools (paint, fill, pick, select), undo, redo, copy and
// paste, what the map view shows (grid, layers), the map properties, Send
// and Cancel. Created once with the game window; its choices, the attribute
// data and the clipboard live on between openings.
class MapEditorPanel final : public QWidget {
    Q_OBJECT
public:
    static constexpr int WIDTH = 300;
    static constexpr int HEIGHT = 552;

    MapEditorPanel(Client& client, MapEditorState& editor, MapEditSession& session, QWidget* parent);

    // Shows the options as the editor state has them and loads the tile sheet.
    void Prepare();
    // Whether a key typed while `focus` has the keyboard is the panel's own
    // (it then does not move the player).
    bool KeepsKey(const QWidget* focus, const QKeyEvent& key) const;
    // Ctrl+Z undo, Ctrl+Y or Ctrl+Shift+Z redo, Ctrl+C copy, Ctrl+V paste;
    // true when the key was one of them.
    bool RunShortcut(const QKeyEvent& key);
    // The map or the choices changed on the map view: the buttons and (when
    // `choice`) the options follow.
    void Edited(bool choice);

    void Undo();
    void Redo();
    void Copy();
    void Paste();

    // Cancel and Send end editing; the game window then closes the column.
    std::function<void()> onClose;

    // SendEditedMap: the map goes to the server, then the copy taken on opening comes back.
    void SendEditedMap();
    // CancelMapEdit: the copy taken on opening comes back.
    void CancelMapEdit();
    void ClearLayerAsked();
    void ClearAttributesAsked();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRadioButton* AddOption(QWidget* parent, const char* name, const char* caption, QButtonGroup* group,
                            int id, const QRect& geometry);
    void ShowOptions();
    void ShowMode();
    void ShowChoice();
    void AttributeChosen(int id);
    void ShowProperties();
    void ShowTool();
    void ShowButtons();
    void ShowLayersShown();
    QCheckBox* AddShowBox(const char* name, const char* caption, const QRect& geometry);

    Client& client_;
    MapEditorState& editor_;
    MapEditSession& session_;
    QRadioButton* optLayers_ = nullptr;
    QRadioButton* optAttribs_ = nullptr;
    QGroupBox* fraLayers_ = nullptr;
    QGroupBox* fraAttribs_ = nullptr;
    QButtonGroup* layers_ = nullptr;
    QButtonGroup* attributes_ = nullptr;
    TilePicker* picBack_ = nullptr;
    QScrollBar* scrlPicture_ = nullptr;
    TilePreview* picSelect_ = nullptr;
    QLabel* lblTile_ = nullptr;
    QButtonGroup* tools_ = nullptr;
    PictureButton *cmdUndo_ = nullptr, *cmdRedo_ = nullptr, *cmdCopy_ = nullptr, *cmdPaste_ = nullptr;
    QCheckBox* chkGrid_ = nullptr;
    QCheckBox* chkLayer_[4] = {};
};

} // namespace corvel
