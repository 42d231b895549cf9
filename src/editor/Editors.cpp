#include "editor/Editors.h"

#include <QApplication>

#include "editor/EditorWidgets.h"
#include "editor/IndexWindow.h"
#include "editor/ItemEditor.h"
#include "editor/MapEditorPanel.h"
#include "editor/MapPainting.h"
#include "editor/NpcEditor.h"
#include "editor/ShopEditor.h"
#include "editor/SpellEditor.h"
#include "game/GameWindow.h"
#include "render/MapView.h"
#include "shell/Client.h"

namespace corvel {

Editors::Editors(Client& client, GameWindow& window) : client_(client), window_(window) {
    panel_ = new MapEditorPanel(client, mapEditor_, &window);
    panel_->onClose = [this] {
        ShowPainting(false);
        window_.ShowMapEditorColumn(false);
    };
}

Editors::~Editors() = default;

void Editors::OpenMapEditor() {
    corvel::OpenMapEditor(client_.state());
    panel_->Prepare();
    window_.ShowMapEditorColumn(true);
    ShowPainting(true);
}

void Editors::ShowPainting(bool on) {
    // While the editor is open the map view is a canvas: a cross for a pointer, and a reminder of the
    // buttons.
    MapView& view = window_.screen();
    if (on) {
        view.setCursor(Qt::CrossCursor);
        view.setToolTip(QStringLiteral("Left button: place    Right button: erase"));
    } else {
        view.unsetCursor();
        view.setToolTip(QString());
    }
}

void Editors::CloseMapEditor() {
    ShowPainting(false);
    window_.ShowMapEditorColumn(false);
    for (QWidget* w : QApplication::topLevelWidgets()) {
        const QString name = w->objectName();
        if (name == QStringLiteral("frmMapWarp") || name == QStringLiteral("frmMapProperties")) w->close();
    }
}

void Editors::PaintAt(Qt::MouseButtons buttons, int x, int y) {
    ClientState& s = client_.state();
    corvel::PaintAt(mapEditor_, s.CurrentMap, s.MapEditing, ButtonMask(buttons), x, y);
}

bool Editors::KeepsKey(const QWidget* focus, const QKeyEvent& key) const {
    return panel_->isVisible() && panel_->KeepsKey(focus, key);
}

void Editors::ShowIndex(EditorKind kind) {
    if (!index_ || index_->closing()) index_ = new IndexWindow(client_, &window_);
    index_->Fill(kind);
    index_->show();
    index_->raise();
    index_->activateWindow();
}

void Editors::OpenItemEditor() {
    const long n = client_.state().ChosenNumber;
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
