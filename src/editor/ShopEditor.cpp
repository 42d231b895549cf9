/*
 * Builds the dialog that edits one shop: its name, greeting, farewell and repair flag, plus a list
 * of its eight trade slots. Choosing a list line calls ShowOffer, which loads that slot into two
 * item combos and two amount boxes. "Update", from the button or from Enter among those controls,
 * writes the slot straight into the client's shop record through UpdateShopOffer and then rebuilds
 * the list. "Ok" passes only the four top fields through ConfirmShop, sends the shop and clears
 * ListingShops. Updated slots are already in the table, so cancelling does not undo them.
 */
#include "editor/ShopEditor.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

#include "editor/DefinitionLists.h"
#include "editor/ShopEditorForm.h"
#include "net/EditorSenders.h"
#include "platform/QtText.h"
#include "shell/Captions.h"
#include "shell/Client.h"
#include "shell/FrontEndArt.h"

namespace corvel {

namespace {
constexpr int kShopRow = 30;

// "None", then every item at its number; an item without a name is greyed.
QComboBox* ItemList(QWidget* parent, const QString& name, const QString& caption, const ClientState& state,
                    const QRect& geometry) {
    // Entry 0 is "None" and items 1..LIMIT_ITEMS follow in order, so an entry's position is its
    // item number. For example, item 5 sits at position 5, and that same index is greyed when its
    // name is blank.
    QComboBox* combo = AddComboBox(parent, name, caption, geometry);
    combo->addItem(QStringLiteral("None"));
    for (long n = 1; n <= LIMIT_ITEMS; ++n) {
        combo->addItem(FromWire(ItemChoiceLine(state.Items, n)));
        if (state.Items[n].Name.trimmed().empty())
            combo->setItemData(static_cast<int>(n), QColor(0x8A, 0x7A, 0x62), Qt::ForegroundRole);
    }
    // Both combos start on "None", which matches OfferFields' defaults until a slot is shown.
    combo->setCurrentIndex(0);
    return combo;
}
} // namespace

ShopEditor::ShopEditor(Client& client, long number, QWidget* parent)
    : EditorDialog(QStringLiteral("frmShopEditor"), kCaptionGame, QStringLiteral("Shop editor"),
                   QSize(600, 590), client.dialogs(), parent),
      client_(client), number_(number) {
    const ClientState& state = client.state();
    const ShopEditorForm f = FillShopEditor(state.Shops[number]);

    int y = 28;
    txtName_ = AddLineEdit(this, QStringLiteral("txtName"), QStringLiteral("Name"), NAME_LENGTH,
                           QRect(128, y, 260, kShopRow));
    txtName_->setText(f.name);
    AddCaption(this, QStringLiteral("Name"), QRect(24, y, 96, kShopRow), txtName_);
    chkFixesItems_ = new QCheckBox(QStringLiteral("Fixes Items"), this);
    chkFixesItems_->setObjectName(QStringLiteral("chkFixesItems"));
    chkFixesItems_->setAccessibleName(chkFixesItems_->text());
    chkFixesItems_->setChecked(f.fixesItems);
    chkFixesItems_->setGeometry(412, y, 150, kShopRow);

    y += 38;
    txtJoinSay_ = AddLineEdit(this, QStringLiteral("txtJoinSay"), QStringLiteral("Join Say"), SAY_LENGTH,
                              QRect(128, y, 446, kShopRow));
    txtJoinSay_->setText(f.joinSay);
    AddCaption(this, QStringLiteral("Join Say"), QRect(24, y, 96, kShopRow), txtJoinSay_);
    y += 38;
    txtLeaveSay_ = AddLineEdit(this, QStringLiteral("txtLeaveSay"), QStringLiteral("Leave Say"), SAY_LENGTH,
                               QRect(128, y, 446, kShopRow));
    txtLeaveSay_->setText(f.leaveSay);
    AddCaption(this, QStringLiteral("Leave Say"), QRect(24, y, 96, kShopRow), txtLeaveSay_);

    y += 44;
    lstTradeItem_ = new QListWidget(this);
    lstTradeItem_->setObjectName(QStringLiteral("lstTradeItem"));
    lstTradeItem_->setAccessibleName(QStringLiteral("Trade offers"));
    // The height fits eight 24-pixel lines plus 8 pixels of margin, which is 200 pixels, one line
    // per trade slot.
    lstTradeItem_->setGeometry(28, y, 546, 8 * 24 + 8);

    y += 8 * 24 + 20;
    cmbItemGive_ = ItemList(this, QStringLiteral("cmbItemGive"), QStringLiteral("Item Give"), state,
                            QRect(128, y, 270, kShopRow));
    AddCaption(this, QStringLiteral("Item Give"), QRect(24, y, 96, kShopRow), cmbItemGive_);
    txtItemGiveValue_ = AddLineEdit(this, QStringLiteral("txtItemGiveValue"), QStringLiteral("Value"), 12,
                                    QRect(474, y, 100, kShopRow));
    // Amounts start at "1", the same value OfferFields gives a slot that was never used.
    txtItemGiveValue_->setText(QStringLiteral("1"));
    AddCaption(this, QStringLiteral("Value"), QRect(406, y, 60, kShopRow), txtItemGiveValue_);
    y += 38;
    cmbItemGet_ = ItemList(this, QStringLiteral("cmbItemGet"), QStringLiteral("Item Get"), state,
                           QRect(128, y, 270, kShopRow));
    AddCaption(this, QStringLiteral("Item Get"), QRect(24, y, 96, kShopRow), cmbItemGet_);
    txtItemGetValue_ = AddLineEdit(this, QStringLiteral("txtItemGetValue"), QStringLiteral("Value"), 12,
                                   QRect(474, y, 100, kShopRow));
    txtItemGetValue_->setText(QStringLiteral("1"));
    AddCaption(this, QStringLiteral("Value"), QRect(406, y, 60, kShopRow), txtItemGetValue_);

    y += 42;
    // Parented to the dialog and kept in no member; only its clicked signal is needed.
    auto* cmdUpdate = new PictureButton(QStringLiteral("cmdUpdate"), QStringLiteral("Update "), this);
    cmdUpdate->setGeometry(222, y, 156, 38);
    connect(cmdUpdate, &QAbstractButton::clicked, this, &ShopEditor::UpdateOffer);

    // The chosen offer shows in the fields below, so what "Update" overwrites is always in view.
    connect(lstTradeItem_, &QListWidget::currentRowChanged, this, &ShopEditor::ShowOffer);
    // Listing after the connect matters: the list's current row goes to 0 here, which fires
    // ShowOffer so that slot 1 fills the offer controls.
    ListShopOffers();
    placeButtons(height() - 62);
    txtName_->setFocus();
}

void ShopEditor::ListShopOffers() {
    const ClientState& s = client_.state();
    // Clearing drops the current row to -1, which ShowOffer ignores.
    lstTradeItem_->clear();
    for (const std::string& line : ShopOfferLines(s.Shops[number_], s.Items))
        lstTradeItem_->addItem(FromWire(line));
    // Every rebuild, including the one after "Update", returns the selection and the controls to
    // slot 1.
    lstTradeItem_->setCurrentRow(0);
}

void ShopEditor::ShowOffer(int line) {
    if (line < 0) return;
    const OfferFields o = OfferInFields(client_.state().Shops[number_], line);
    // A position of -1, for an item number outside the list, leaves the combo with no entry.
    cmbItemGive_->setCurrentIndex(o.giveItem);
    txtItemGiveValue_->setText(o.giveValue);
    cmbItemGet_->setCurrentIndex(o.getItem);
    txtItemGetValue_->setText(o.getValue);
}

void ShopEditor::UpdateOffer() {
    const QListWidgetItem* current = lstTradeItem_->currentItem();
    // A current line that is not also selected counts as none (-1). UpdateShopOffer then rejects
    // it with "Choose a trade slot in the list."
    const int line = current && current->isSelected() ? lstTradeItem_->currentRow() : -1;
    if (auto problem = UpdateShopOffer(client_.state().Shops[number_], line, cmbItemGive_->currentIndex(),
                                       txtItemGiveValue_->text(), cmbItemGet_->currentIndex(),
                                       txtItemGetValue_->text())) {
        // On a problem the shop is unchanged and the list is not rebuilt, so the user's entries
        // stay in the controls.
        client_.dialogs().Inform(*problem);
        return;
    }
    ListShopOffers();
}

void ShopEditor::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    QWidget* focus = focusWidget();
    // A combo counts only while its popup is closed, so Enter in an open popup still picks the
    // entry instead of updating.
    const bool inOffer = focus == txtItemGiveValue_ || focus == txtItemGetValue_ ||
                         ((focus == cmbItemGive_ || focus == cmbItemGet_) &&
                          !static_cast<QComboBox*>(focus)->view()->isVisible());
    if (enter && inOffer) {
        event->accept();
        UpdateOffer();
        return;
    }
    // Every other key, including Enter outside the offer controls, goes to the base dialog.
    EditorDialog::keyPressEvent(event);
}

QString ShopEditor::confirm() {
    // Only the four top fields travel; the trade slots are already in the stored shop.
    const ShopEditorForm f{txtName_->text(), txtJoinSay_->text(), txtLeaveSay_->text(),
                           chkFixesItems_->isChecked()};
    ClientState& s = client_.state();
    // ConfirmShop replaces the stored shop only on success, and the send and the cleared flag
    // follow only then.
    if (auto problem = ConfirmShop(f, s.Shops[number_])) return *problem;
    SendSaveShop(client_, number_);
    s.ListingShops = false;
    return {};
}

void ShopEditor::cancelled() {
    client_.state().ListingShops = false;
}

} // namespace corvel
