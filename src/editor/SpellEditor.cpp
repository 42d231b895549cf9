/*
 * Builds the dialog that edits one spell. The class entries are built first, and their count is
 * kept because FillSpellEditor and ConfirmSpell both need it to map class choices. A "Vitals Data"
 * frame and a "Give Item" frame share one rectangle, and ShowFrames shows one of them according to
 * the chosen type. The item bar retitles the give-item frame with the item's name. `confirm`
 * gathers every control, passes them through ConfirmSpell, sends the spell and clears
 * ListingSpells.
 */
#include "editor/SpellEditor.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QScrollBar>

#include "editor/DefinitionLists.h"
#include "editor/SpellEditorForm.h"
#include "model/Codes.h"
#include "net/EditorSenders.h"
#include "platform/QtText.h"
#include "shell/Captions.h"
#include "shell/Client.h"

namespace corvel {

namespace {
constexpr int kSpellRow = 30;

// The coordinates are inside the 432-pixel frame: the caption spans 4..100, the bar 108..322 and
// the value label 328..392. The `y` values 30 and 70 stack two rows under the frame's title.
ValueScroll SpellFrameScroll(QWidget* frame, const QString& name, const QString& caption, int lo, int hi,
                             int initial, int y) {
    return AddValueScroll(frame, name, caption, lo, hi, initial, QRect(4, y, 96, kSpellRow),
                          QRect(108, y + 6, 214, 18), QRect(328, y, 64, kSpellRow));
}
} // namespace

SpellEditor::SpellEditor(Client& client, long number, QWidget* parent)
    : EditorDialog(QStringLiteral("frmSpellEditor"), kCaptionGame, QStringLiteral("Spell editor"),
                   QSize(480, 430), client.dialogs(), parent),
      client_(client), number_(number) {
    const ClientState& state = client.state();
    const std::vector<std::string> classes = SpellClassEntries(state);
    // Kept so that `confirm` checks against the same class list the combo was filled from.
    classEntries_ = classes.size();
    const SpellEditorForm f = FillSpellEditor(state.Spells[number], classEntries_);

    int y = 28;
    txtName_ = AddLineEdit(this, QStringLiteral("txtName"), QStringLiteral("Name"), NAME_LENGTH,
                           QRect(128, y, 300, kSpellRow));
    txtName_->setText(f.name);
    AddCaption(this, QStringLiteral("Name"), QRect(24, y, 96, kSpellRow), txtName_);

    y += 40;
    cmbClassReq_ = AddComboBox(this, QStringLiteral("cmbClassReq"), QStringLiteral("Class"),
                               QRect(128, y, 200, kSpellRow));
    for (const std::string& entry : classes) cmbClassReq_->addItem(FromWire(entry));
    // The form's class position indexes the entries just added.
    cmbClassReq_->setCurrentIndex(f.classReq);

    y += 40;
    // The level bar alone runs from LEVEL_MIN to LEVEL_MAX; the frame rows take their own bounds.
    levelReq_ =
        AddValueScroll(this, QStringLiteral("LevelReq"), QStringLiteral("Level"), SpellEditorForm::LEVEL_MIN,
                       SpellEditorForm::LEVEL_MAX, f.levelReq, QRect(24, y, 96, kSpellRow),
                       QRect(128, y + 6, 220, 18), QRect(354, y, 60, kSpellRow));

    y += 40;
    cmbType_ =
        AddComboBox(this, QStringLiteral("cmbType"), QStringLiteral("Type"), QRect(128, y, 200, kSpellRow));
    // Types are added in caption order, so the combo position is what SpellFrameFor and the form
    // take as the type.
    for (const char* caption : SPELL_TYPE_CAPTIONS) cmbType_->addItem(QString::fromLatin1(caption));
    cmbType_->setCurrentIndex(f.type);

    // The two frames share one place; exactly one shows.
    y += 46;
    // Both frames take this same rectangle, so only the visibility set by ShowFrames tells them
    // apart.
    const QRect frame(24, y, 432, 120);
    fraVitals_ = AddFrame(this, QStringLiteral("fraVitals"), QStringLiteral("Vitals Data"), frame);
    vitalMod_ = SpellFrameScroll(fraVitals_, QStringLiteral("VitalMod"), QStringLiteral("Vital Mod"), 0,
                                 SpellEditorForm::VITAL_MAX, f.vitalMod, 30);
    fraGiveItem_ = AddFrame(this, QStringLiteral("fraGiveItem"), QStringLiteral("Give Item"), frame);
    // The item bar starts at 1, so no "none" item can be chosen here.
    itemNum_ = SpellFrameScroll(fraGiveItem_, QStringLiteral("ItemNum"), QStringLiteral("Item"), 1,
                                LIMIT_ITEMS, f.itemNum, 30);
    itemValue_ = SpellFrameScroll(fraGiveItem_, QStringLiteral("ItemValue"), QStringLiteral("Value"), 0,
                                  SpellEditorForm::ITEM_VALUE_MAX, f.itemValue, 70);
    const auto showItem = [this](int n) {
        // The title follows the bar; an item with no name leaves only "Give Item ".
        const QString caption =
            QStringLiteral("Give Item ") + FromWire(DefinitionName(client_.state(), EditorKind::Item, n));
        fraGiveItem_->setTitle(caption);
        fraGiveItem_->setAccessibleName(caption);
    };
    // Called by hand for the starting value, because valueChanged fires only on later moves.
    showItem(f.itemNum);
    connect(itemNum_.bar, &QScrollBar::valueChanged, this, showItem);

    // Sets the starting visibility before the connect keeps it in step with the type list.
    ShowFrames();
    connect(cmbType_, &QComboBox::currentIndexChanged, this, &SpellEditor::ShowFrames);
    placeButtons(height() - 62);
    txtName_->setFocus();
}

void SpellEditor::ShowFrames() {
    // The give-item frame shows only for the type SpellFrameFor maps to GiveItem; every other
    // answer shows the vitals frame.
    const bool giveItem = SpellFrameFor(cmbType_->currentIndex()) == SpellDataFrame::GiveItem;
    fraGiveItem_->setVisible(giveItem);
    fraVitals_->setVisible(!giveItem);
}

QString SpellEditor::confirm() {
    SpellEditorForm f;
    f.name = txtName_->text();
    f.classReq = cmbClassReq_->currentIndex();
    f.levelReq = levelReq_.bar->value();
    f.type = cmbType_->currentIndex();
    // Values are read from both frames whether or not they are visible.
    f.vitalMod = vitalMod_.bar->value();
    f.itemNum = itemNum_.bar->value();
    f.itemValue = itemValue_.bar->value();
    ClientState& s = client_.state();
    // ConfirmSpell writes the spell only on success, and the send and the cleared flag follow only
    // then.
    if (auto problem = ConfirmSpell(f, classEntries_, s.Spells[number_])) return *problem;
    SendSaveSpell(client_, number_);
    s.ListingSpells = false;
    return {};
}

void SpellEditor::cancelled() {
    client_.state().ListingSpells = false;
}

} // namespace corvel
