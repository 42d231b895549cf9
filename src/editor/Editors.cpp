/*
 * Connects the map editor and the definition editors to the game window. The constructor builds
 * one map-edit session over mapEditor_ and the panel that shows it. The open and close calls
 * switch the map view between play and painting. The mouse calls forward presses, moves and
 * releases to the session only while ClientState::MapEditing is set, and pass each outcome to the
 * panel. Key handling consults the panel only while it is visible. The index window is held in a
 * QPointer and rebuilt once the old one is closing. The four definition editors are built for a
 * valid ChosenNumber and handed to RunAndDestroy.
 */
#include "editor/Editors.h"

#include <QApplication>

#include "editor/EditorWidgets.h"
#include "editor/IndexWindow.h"
#include "editor/ItemEditor.h"
#include "editor/MapEditorPanel.h"
#include "editor/MapPainting.h"
#include "editor/MapTools.h"
#include "editor/NpcEditor.h"
#include "editor/ShopEditor.h"
#include "editor/SpellEditor.h"
#include "game/GameWindow.h"
#include "platform/QtText.h"
#include "render/MapView.h"
#include "shell/Client.h"

namespace corvel {

// Members are initialised in declaration order, and mapEditor_ is declared before session_, so the
// session receives an already constructed editor state.
Editors::Editors(Client& client, GameWindow& window)
    : client_(client), window_(window), session_(mapEditor_, client.state().MapEditorView) {
    panel_ = new MapEditorPanel(client, mapEditor_, session_, &window);
    // Closing from the panel restores the view and hides the column. Unlike CloseMapEditor, it
    // neither calls session_.Start() nor closes the warp and properties dialogs.
    panel_->onClose = [this] {
        ShowPainting(false);
        window_.ShowMapEditorColumn(false);
    };
}

Editors::~Editors() = default;

void Editors::OpenMapEditor() {
    corvel::OpenMapEditor(client_.state());
    session_.Start();
    // A Control key already held is the editor's from now on.
    client_.state().ControlHeld = false;
    panel_->Prepare();
    window_.ShowMapEditorColumn(true);
    ShowPainting(true);
}

void Editors::ShowPainting(bool on) {
    // While the editor is open the map view is a canvas: a cross for a pointer, and a reminder of the
    // buttons.
    MapView& view = window_.screen();
    // Hovering is followed only while editing: the paste outline and the warp hints follow it.
    view.setMouseTracking(on);
    if (on) {
        view.setCursor(Qt::CrossCursor);
        ShowHint();
    } else {
        view.unsetCursor();
        view.setToolTip(QString());
    }
}

void Editors::ShowHint() {
    const ClientState& s = client_.state();
    QString hint = QStringLiteral("Left button: place    Right button: erase");
    // Hovered yields an optional pair of cell coordinates. The lambda turns a map number into that
    // map's trimmed name from the map cache, or empty text when the cache has none, so
    // WarpDestination can name the target.
    if (const auto cell = session_.Hovered()) {
        if (auto warp = WarpDestination(s.CurrentMap, cell->first, cell->second, [this](long n) {
                const auto map = client_.mapCache().Read(n);
                return map ? map->Name.trimmed() : std::string();
            }))
            hint = FromWire(*warp);
    }
    MapView& view = window_.screen();
    // MoveAt calls ShowHint on every pointer move, so the tooltip is written only when its text
    // actually differs.
    if (view.toolTip() != hint) view.setToolTip(hint);
}

void Editors::CloseMapEditor() {
    session_.Start();
    ShowPainting(false);
    window_.ShowMapEditorColumn(false);
    // The dialogs are found by the object names their constructors set, "frmMapWarp" and
    // "frmMapProperties", among all top-level widgets.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        const QString name = w->objectName();
        if (name == QStringLiteral("frmMapWarp") || name == QStringLiteral("frmMapProperties")) w->close();
    }
}

void Editors::PressAt(Qt::MouseButton button, int x, int y, Qt::KeyboardModifiers keys) {
    ClientState& s = client_.state();
    if (!s.MapEditing) return;
    const MapEditOutcome out =
        session_.Press(s.CurrentMap, ButtonMask(button), x, y, keys.testFlag(Qt::ShiftModifier));
    panel_->Edited(out.choice);
}

void Editors::MoveAt(Qt::MouseButtons buttons, int x, int y) {
    ClientState& s = client_.state();
    if (!s.MapEditing) return;
    const MapEditOutcome out = session_.Move(s.CurrentMap, ButtonMask(buttons), x, y);
    // The panel hears of a move only when it changed the map or the choice; plain hovering just
    // refreshes the hint below.
    if (out.map || out.choice) panel_->Edited(out.choice);
    ShowHint();
}

void Editors::ReleaseAt() {
    ClientState& s = client_.state();
    if (!s.MapEditing) return;
    session_.Release(s.CurrentMap);
    // A release always reports no change of choice to the panel, whatever the session did.
    panel_->Edited(false);
}

bool Editors::KeepsKey(const QWidget* focus, const QKeyEvent& key) const {
    return panel_->isVisible() && panel_->KeepsKey(focus, key);
}

bool Editors::RunShortcut(const QKeyEvent& key) {
    // The checks short-circuit, so the panel sees the key only while editing with its column
    // shown; otherwise false lets the game handle the key.
    return client_.state().MapEditing && panel_->isVisible() && panel_->RunShortcut(key);
}

bool Editors::TakesControlKey() const {
    return client_.state().MapEditing && panel_->isVisible();
}

void Editors::ShowIndex(EditorKind kind) {
    // A new window is built when there is none, when the QPointer was cleared by the old window's
    // deletion, or when the old one is closing and waiting for its deleteLater.
    if (!index_ || index_->closing()) index_ = new IndexWindow(client_, &window_);
    index_->Fill(kind);
    index_->show();
    index_->raise();
    index_->activateWindow();
}

void Editors::OpenItemEditor() {
    const long n = client_.state().ChosenNumber;
    // The number is checked before anything is built, so an out-of-range ChosenNumber opens
    // nothing and leaves ListingItems as it was.
    if (ItemTable::contains(n)) RunAndDestroy(new ItemEditor(client_, n, &window_));
}

void Editors::OpenNpcEditor() {
    const long n = client_.state().ChosenNumber;
    if (NpcTable::contains(n)) RunAndDestroy(new NpcEditor(client_, n, &window_));
}

void Editors::OpenShopEditor() {
    const long n = client_.state().ChosenNumber;
    if (ShopTable::contains(n)) RunAndDestroy(new ShopEditor(client_, n, &window_));
}

void Editors::OpenSpellEditor() {
    const long n = client_.state().ChosenNumber;
    if (SpellTable::contains(n)) RunAndDestroy(new SpellEditor(client_, n, &window_));
}

} // namespace corvel
