/*
 * A non-modal window listing one kind of definition. Fill swaps the heading ribbon and reloads the
 * list. Ok, Cancel, item activation, Escape and the close request all end in ok or cancel. Both of
 * these set closing_, hide the window and schedule its deletion. Editors reads closing() so it
 * builds a fresh window rather than refilling one that is about to be deleted.
 */
#include "editor/IndexWindow.h"

#include <QKeyEvent>
#include <QListWidget>

#include "editor/IndexActions.h"
#include "platform/QtText.h"
#include "shell/Client.h"

namespace corvel {

namespace {
QString KindHeading(EditorKind kind) {
    switch (kind) {
    case EditorKind::Npc:
        return QStringLiteral("NPCs");
    case EditorKind::Shop:
        return QStringLiteral("Shops");
    case EditorKind::Spell:
        return QStringLiteral("Spells");
    case EditorKind::Item:
        break;
    }
    return QStringLiteral("Items");
}
} // namespace

IndexWindow::IndexWindow(Client& client, QWidget* parent)
    : FrontEndWindow(QStringLiteral("frmIndex"), QSize(380, 520), QStringLiteral("Definitions to edit")),
      client_(client) {
    // A window of its own that stays with the game window and goes when it goes.
    setParent(parent, Qt::Window);
    // Together with the deleteLater in ok and cancel, every way out deletes the object, which
    // clears the QPointer that Editors holds.
    setAttribute(Qt::WA_DeleteOnClose);

    heading_ = new ArtPicture(QStringLiteral("picHeading"), ArtPicture::Kind::Ribbon, QString(), this);
    heading_->setGeometry(60, 22, 260, 46);

    lstIndex_ = new QListWidget(this);
    lstIndex_->setObjectName(QStringLiteral("lstIndex"));
    lstIndex_->setAccessibleName(QStringLiteral("Definitions"));
    lstIndex_->setStyleSheet(
        QStringLiteral("QListWidget { font-size: 14px; } QListWidget::item { padding: 3px 8px; }"));
    lstIndex_->setGeometry(34, 78, 312, 362);
    // Activating a list entry acts exactly like pressing Ok.
    connect(lstIndex_, &QListWidget::itemActivated, this, &IndexWindow::ok);

    auto* cmdOk = new PictureButton(QStringLiteral("cmdOk"), QStringLiteral("Ok"), this);
    cmdOk->setGeometry(44, 452, 136, 42);
    auto* cmdCancel = new PictureButton(QStringLiteral("cmdCancel"), QStringLiteral("Cancel"), this);
    cmdCancel->setGeometry(200, 452, 136, 42);
    connect(cmdOk, &QAbstractButton::clicked, this, &IndexWindow::ok);
    connect(cmdCancel, &QAbstractButton::clicked, this, &IndexWindow::cancel);
    // The window's own close request counts as Cancel, so the listing flags are cleared too.
    connect(this, &FrontEndWindow::closeRequested, this, &IndexWindow::cancel);
    setTabOrder(lstIndex_, cmdOk);
    setTabOrder(cmdOk, cmdCancel);
}

void IndexWindow::Fill(EditorKind kind) {
    // The ribbon's text is drawn once, so a new kind gets a new ribbon.
    auto* heading =
        new ArtPicture(QStringLiteral("picHeading"), ArtPicture::Kind::Ribbon, KindHeading(kind), this);
    // The new ribbon takes the old one's geometry before the old one is deleted and the member
    // repointed.
    heading->setGeometry(heading_->geometry());
    delete heading_;
    heading_ = heading;
    heading_->show();

    lstIndex_->clear();
    for (const std::string& line : DefinitionLines(client_.state(), kind)) lstIndex_->addItem(FromWire(line));
    lstIndex_->setCurrentRow(0);
    lstIndex_->setFocus();
}

void IndexWindow::ok() {
    // A row counts only when a current item exists and is selected. Otherwise -1 goes to
    // ConfirmIndex, which then requests number 0.
    const int row =
        lstIndex_->currentItem() && lstIndex_->currentItem()->isSelected() ? lstIndex_->currentRow() : -1;
    // closing_ is set before any request goes out, so a ShowIndex reached meanwhile builds a new
    // window instead of refilling this one.
    closing_ = true;
    // Out of sight first: the answer may open an editor while the requests are still going out.
    hide();
    ConfirmIndex(client_, row);
    deleteLater();
}

void IndexWindow::cancel() {
    closing_ = true;
    // Flags are cleared first, so nothing still marks the kind as being edited once the window
    // hides.
    CancelIndex(client_.state());
    hide();
    deleteLater();
}

void IndexWindow::keyPressEvent(QKeyEvent* event) {
    // Escape is taken here as Cancel and never reaches FrontEndWindow.
    if (event->key() == Qt::Key_Escape) {
        cancel();
        return;
    }
    FrontEndWindow::keyPressEvent(event);
}

} // namespace corvel
