#pragma once

#include "editor/DefinitionLists.h"
#include "shell/FrontEndArt.h"

class QListWidget;

namespace corvel {

class Client;

// "frmIndex": every definition of one kind, to pick the one to edit. Not
// modal: play goes on while it is open, and another index refills it. "Ok"
// asks the server for the picked definition, "Cancel" (and the window's
// close button) drops the editing marks; either closes the window.
class IndexWindow final : public FrontEndWindow {
    Q_OBJECT
public:
    IndexWindow(Client& client, QWidget* parent);

    // Lists definitions 1 to 255 of the kind and selects the first.
    void Fill(EditorKind kind);
    QListWidget* list() const { return lstIndex_; }
    // "Ok" or "Cancel" was pressed: the window is on its way out.
    bool closing() const { return closing_; }

private:
    void ok();
    void cancel();
    void keyPressEvent(QKeyEvent* event) override;

    Client& client_;
    ArtPicture* heading_ = nullptr;
    QListWidget* lstIndex_ = nullptr;
    bool closing_ = false;
};

} // namespace corvel
