#pragma once

#include <QPointer>
#include <Qt>

#include "editor/DefinitionLists.h"
#include "editor/IndexWindow.h"
#include "editor/MapEditSession.h"
#include "editor/MapEditorState.h"

class QKeyEvent;
class QWidget;

namespace corvel {

class Client;
class GameWindow;
class MapEditorPanel;

// The staff's editors as the game shows them: the map editor's column of the
// game window, the index of definitions, and the item, NPC, shop and spell
// editors. The editor messages reach them only through these calls.
class Editors {
public:
    Editors(Client& client, GameWindow& window);
    ~Editors();
    Editors(const Editors&) = delete;
    Editors& operator=(const Editors&) = delete;

    // "editmap": backs up the current map and opens the editor's column.
    void OpenMapEditor();
    // A map from the server ends editing: the column closes, and so do the
    // warp and map properties dialogs; the backup is not put back.
    void CloseMapEditor();
    // A press, a move (with buttons held, or none while hovering) and a
    // release over the map view: the editor's tool acts while it is open.
    void PressAt(Qt::MouseButton button, int x, int y, Qt::KeyboardModifiers keys);
    void MoveAt(Qt::MouseButtons buttons, int x, int y);
    void ReleaseAt();
    // Whether the control with the keyboard in the editor's column keeps this key.
    bool KeepsKey(const QWidget* focus, const QKeyEvent& key) const;
    // While the editor is open: its shortcuts (undo, redo, copy, paste) run and
    // are taken from the game; true when `key` was one of them.
    bool RunShortcut(const QKeyEvent& key);
    // While the editor is open the Control key is the editor's, so holding it
    // for a shortcut never makes the character attack.
    bool TakesControlKey() const;

    // "itemeditor" and the others: the index window, listing that kind.
    void ShowIndex(EditorKind kind);
    // "edititem" and the others: the editor of the definition numbered
    // ChosenNumber, modal. Nothing opens for a number outside the tables.
    void OpenItemEditor();
    void OpenNpcEditor();
    void OpenShopEditor();
    void OpenSpellEditor();

    MapEditorPanel& panel() { return *panel_; }
    MapEditorState& mapEditor() { return mapEditor_; }
    MapEditSession& mapSession() { return session_; }
    IndexWindow* index() { return index_.data(); }

private:
    void ShowPainting(bool on);
    // The map view's tooltip: where a warp under the pointer leads, else how to paint.
    void ShowHint();

    Client& client_;
    GameWindow& window_;
    MapEditorState mapEditor_;
    MapEditSession session_;
    MapEditorPanel* panel_;
    QPointer<IndexWindow> index_;
};

} // namespace corvel
