/*
 * A modal dialog for one item. The constructor fills the controls from the stored item through
 * FillItemEditor, and ShowFrames shows only the data frame the chosen type uses. confirm collects
 * every control into an ItemEditorForm for ConfirmItem. Only when ConfirmItem has written the item
 * into the client's table is it sent and ListingItems cleared. A refusal comes back as confirm's
 * message with nothing sent. Cancel only clears ListingItems.
 */
#include "editor/ItemEditor.h"

#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>

#include "editor/DefinitionLists.h"
#include "editor/ItemEditorForm.h"
#include "model/Codes.h"
#include "net/EditorSenders.h"
#include "platform/ImageSheet.h"
#include "platform/QtText.h"
#include "render/Display.h"
#include "shell/Captions.h"
#include "shell/Client.h"

namespace corvel {

namespace {
// Top rows lay out captions from x 24, 100 pixels wide, and controls from x 132, each row 32
// pixels high.
constexpr int kCaptionLeft = 24;
constexpr int kCaptionWidth = 100;
constexpr int kControlLeft = 132;
constexpr int kItemRow = 32;

// A scroll row inside a data frame.
ValueScroll ItemFrameScroll(QWidget* frame, const QString& name, const QString& caption, int lo, int hi,
                            int initial, int y) {
    // Inside a frame, the caption sits at x 4, the bar at 116 and the value box at 312. The bar is
    // 18 high and 7 lower, which centres it in the 32-pixel row; a row at y 30 puts the bar at 37.
    return AddValueScroll(frame, name, caption, lo, hi, initial, QRect(4, y, 104, kItemRow),
                          QRect(116, y + 7, 190, 18), QRect(312, y, 56, kItemRow));
}
} // namespace

ItemEditor::ItemEditor(Client& client, long number, QWidget* parent)
    : EditorDialog(QStringLiteral("frmItemEditor"), kCaptionGame, QStringLiteral("Item editor"),
                   QSize(480, 410), client.dialogs(), parent),
      client_(client), number_(number) {
    const ClientState& state = client.state();
    // number indexes Items directly; Editors checks it against ItemTable before constructing this
    // dialog.
    const ItemEditorForm f = FillItemEditor(state.Items[number]);

    int y = 30;
    txtName_ = AddLineEdit(this, QStringLiteral("txtName"), QStringLiteral("Name"), NAME_LENGTH,
                           QRect(kControlLeft, y, 300, kItemRow));
    txtName_->setText(f.name);
    AddCaption(this, QStringLiteral("Name"), QRect(kCaptionLeft, y, kCaptionWidth, kItemRow), txtName_);

    y += 42;
    cmbType_ = AddComboBox(this, QStringLiteral("cmbType"), QStringLiteral("Type"),
                           QRect(kControlLeft, y, 200, kItemRow));
    for (const char* caption : ITEM_TYPE_CAPTIONS) cmbType_->addItem(QString::fromLatin1(caption));
    // A stored type without a caption leaves f.type at -1, so the list starts with no entry
    // chosen, and an unchanged Ok is refused by ConfirmItem's choice check.
    cmbType_->setCurrentIndex(f.type);

    y += 48;
    pic_ = AddValueScroll(this, QStringLiteral("Pic"), QStringLiteral("Pic"), 0, ItemEditorForm::PIC_MAX,
                          f.pic, QRect(kCaptionLeft, y, kCaptionWidth, kItemRow),
                          QRect(kControlLeft, y + 7, 190, 18), QRect(kControlLeft + 196, y, 50, kItemRow));
    picPic_ = new CellPreview(QStringLiteral("picPic"), QStringLiteral("Picture"), this);
    picPic_->move(404, y);
    picPic_->SetSheet(LoadSheetImage(QDir(client.dataFolder()).filePath(QLatin1String(Display::ITEM_FILE))));
    // Item pictures are stacked in one column of the sheet: picture 3 is the cell at x 0, y 3 *
    // TILE_SIZE.
    const auto showPicture = [this](int pic) { picPic_->ShowCell(0, pic * TILE_SIZE); };
    showPicture(f.pic);
    connect(pic_.bar, &QScrollBar::valueChanged, this, showPicture);

    // The three data frames share one place; at most one shows.
    y += 52;
    // All three frames share this rectangle; ShowFrames makes at most one of them visible.
    const QRect frame(24, y, 432, 130);
    fraEquipment_ = AddFrame(this, QStringLiteral("fraEquipment"), QStringLiteral("Equipment Data"), frame);
    durability_ = ItemFrameScroll(fraEquipment_, QStringLiteral("Durability"), QStringLiteral("Durability"),
                                  0, ItemEditorForm::DATA_MAX, f.durability, 30);
    strength_ = ItemFrameScroll(fraEquipment_, QStringLiteral("Strength"), QStringLiteral("Strength"), 0,
                                ItemEditorForm::DATA_MAX, f.strength, 72);
    fraVitals_ = AddFrame(this, QStringLiteral("fraVitals"), QStringLiteral("Vitals Data"), frame);
    vitalMod_ = ItemFrameScroll(fraVitals_, QStringLiteral("VitalMod"), QStringLiteral("Vital Mod"), 0,
                                ItemEditorForm::DATA_MAX, f.vitalMod, 30);
    fraSpell_ = AddFrame(this, QStringLiteral("fraSpell"), QStringLiteral("Spell Data"), frame);
    // The spell bar starts at SPELL_MIN (1), so spell 0 cannot be chosen.
    spell_ = ItemFrameScroll(fraSpell_, QStringLiteral("Spell"), QStringLiteral("Num"),
                             ItemEditorForm::SPELL_MIN, LIMIT_SPELLS, f.spell, 30);
    AddCaption(fraSpell_, QStringLiteral("Name"), QRect(4, 72, 104, kItemRow));
    lblSpellName_ = new QLabel(fraSpell_);
    lblSpellName_->setObjectName(QStringLiteral("lblSpellName"));
    lblSpellName_->setStyleSheet(QStringLiteral("color: #7a2e14; font-weight: bold;"));
    lblSpellName_->setGeometry(116, 72, 250, kItemRow);
    const auto showSpell = [this](int n) {
        // The label reads the spell's name from the current client state each time the bar moves.
        lblSpellName_->setText(FromWire(DefinitionName(client_.state(), EditorKind::Spell, n)));
    };
    showSpell(f.spell);
    connect(spell_.bar, &QScrollBar::valueChanged, this, showSpell);

    // Run once before the signal is connected, so the initial type already shows its frame.
    ShowFrames();
    connect(cmbType_, &QComboBox::currentIndexChanged, this, &ItemEditor::ShowFrames);
    placeButtons(height() - 66);
    txtName_->setFocus();
}

void ItemEditor::ShowFrames() {
    const ItemDataFrame frame = ItemFrameFor(cmbType_->currentIndex());
    fraEquipment_->setVisible(frame == ItemDataFrame::Equipment);
    fraVitals_->setVisible(frame == ItemDataFrame::Vitals);
    fraSpell_->setVisible(frame == ItemDataFrame::Spell);
    update();
}

QString ItemEditor::confirm() {
    ItemEditorForm f;
    f.name = txtName_->text();
    f.type = cmbType_->currentIndex();
    f.pic = pic_.bar->value();
    // Every bar is read whatever the type; ConfirmItem keeps only the values of the frame the
    // chosen type uses.
    f.durability = durability_.bar->value();
    f.strength = strength_.bar->value();
    f.vitalMod = vitalMod_.bar->value();
    f.spell = spell_.bar->value();
    ClientState& s = client_.state();
    // ConfirmItem writes into s.Items[number_] only when it accepts. On refusal its message
    // returns here, and ListingItems stays set.
    if (auto problem = ConfirmItem(f, s.Items[number_])) return *problem;
    // The sender is given only the number, after the table entry has been updated.
    SendSaveItem(client_, number_);
    s.ListingItems = false;
    return {};
}

void ItemEditor::cancelled() {
    client_.state().ListingItems = false;
}

} // namespace corvel
