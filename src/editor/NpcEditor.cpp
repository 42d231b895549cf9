/*
 * Builds the dialog that edits one NPC, the one at `number` in the client's NPC table. The
 * constructor fills a form from the stored record with FillNpcEditor and lays the rows out top to
 * bottom with a running `y`. It then wires scroll bars to the sprite preview, the drop item's name
 * and the derived Start HP and Exp Given labels. `confirm` reads every widget back into an
 * NpcEditorForm and hands it to ConfirmNpc together with the stored record; only when no problem
 * comes back does it send the NPC and clear ListingNpcs. `cancelled` clears that flag and nothing
 * else.
 */
#include "editor/NpcEditor.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>

#include "editor/DefinitionLists.h"
#include "editor/NpcEditorForm.h"
#include "model/Codes.h"
#include "net/EditorSenders.h"
#include "platform/ImageSheet.h"
#include "platform/QtText.h"
#include "render/Display.h"
#include "render/SheetGeometry.h"
#include "shell/Captions.h"
#include "shell/Client.h"

namespace corvel {

namespace {
// Each row is 30 pixels tall and most rows start 38 below the previous one, which leaves an
// 8-pixel gap; some rows add a few pixels more before a new group.
constexpr int kNpcRow = 30;
constexpr int kStep = 38;

// A scroll row: caption, bar and value label, starting at `left`.
ValueScroll Row(QWidget* parent, const QString& name, const QString& caption, int initial, int left, int y,
                int barWidth) {
    // Every row's bar runs from 0 to SCROLL_MAX (255). Example with left 28 and barWidth 300: the
    // caption spans 28..102, the bar spans 110..410 and the value label starts at 416.
    return AddValueScroll(parent, name, caption, 0, NpcEditorForm::SCROLL_MAX, initial,
                          QRect(left, y, 74, kNpcRow), QRect(left + 82, y + 6, barWidth, 18),
                          QRect(left + 88 + barWidth, y, 48, kNpcRow));
}

// Starts empty and in the bold "named" style; callers set the text, and the drop item label
// switches this style when an item has no name.
QLabel* ValueLabel(QWidget* parent, const QString& name, const QRect& geometry) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setStyleSheet(QStringLiteral("color: #7a2e14; font-weight: bold;"));
    label->setGeometry(geometry);
    return label;
}
} // namespace

NpcEditor::NpcEditor(Client& client, long number, QWidget* parent)
    : EditorDialog(QStringLiteral("frmNpcEditor"), kCaptionGame, QStringLiteral("NPC editor"),
                   QSize(600, 560), client.dialogs(), parent),
      client_(client), number_(number) {
    // Stored values that a bar cannot show leave the form's initial values in place. The NPC at
    // `number` is read once here, and `confirm` writes to the same slot.
    const NpcEditorForm f = FillNpcEditor(client.state().Npcs[number]);
    int y = 28;
    txtName_ = AddLineEdit(this, QStringLiteral("txtName"), QStringLiteral("Name"), NAME_LENGTH,
                           QRect(110, y, 260, kNpcRow));
    txtName_->setText(f.name);
    AddCaption(this, QStringLiteral("Name"), QRect(24, y, 78, kNpcRow), txtName_);

    y += kStep;
    txtAttackSay_ = AddLineEdit(this, QStringLiteral("txtAttackSay"), QStringLiteral("Say"), SAY_LENGTH,
                                QRect(110, y, 460, kNpcRow));
    txtAttackSay_->setText(f.attackSay);
    AddCaption(this, QStringLiteral("Say"), QRect(24, y, 78, kNpcRow), txtAttackSay_);

    // The four extra pixels set the sprite row apart from the two text rows above it.
    y += kStep + 4;
    sprite_ = Row(this, QStringLiteral("Sprite"), QStringLiteral("Sprite"), f.sprite, 28, y, 300);
    picSprite_ = new CellPreview(QStringLiteral("picSprite"), QStringLiteral("Sprite"), this);
    picSprite_->move(534, y - 2);
    // The sheet is loaded once from the client's data folder; the preview only moves to cells of
    // it afterwards.
    picSprite_->SetSheet(
        LoadSheetImage(QDir(client.dataFolder()).filePath(QLatin1String(Display::SPRITE_FILE))));
    // The frame facing down, standing: the fourth of the row.
    const auto showSprite = [this](int s) {
        // When SpriteCell has no cell for `s`, ShowCell is not called, so the preview keeps
        // whatever it showed before.
        if (auto cell = SpriteCell(s, static_cast<int>(Direction::Down), 0))
            picSprite_->ShowCell(cell->left, cell->top);
    };
    // Called once by hand because valueChanged fires only on later changes, not for the initial
    // value.
    showSprite(f.sprite);
    connect(sprite_.bar, &QScrollBar::valueChanged, this, showSprite);

    y += kStep + 4;
    AddCaption(this, QStringLiteral("Spawn Rate (in seconds)"), QRect(24, y, 200, kNpcRow));
    txtSpawnSecs_ = AddLineEdit(this, QStringLiteral("txtSpawnSecs"),
                                QStringLiteral("Spawn Rate (in seconds)"), 12, QRect(232, y, 90, kNpcRow));
    txtSpawnSecs_->setText(f.spawnSecs);
    cmbBehavior_ = AddComboBox(this, QStringLiteral("cmbBehavior"), QStringLiteral("Behavior"),
                               QRect(410, y, 164, kNpcRow));
    // Entries are added in caption order, so the list position is the behaviour code. A form
    // behaviour of -1 leaves the combo with no current entry.
    for (const char* caption : NPC_BEHAVIOR_CAPTIONS) cmbBehavior_->addItem(QString::fromLatin1(caption));
    cmbBehavior_->setCurrentIndex(f.behavior);
    AddCaption(this, QStringLiteral("Behavior"), QRect(330, y, 74, kNpcRow), cmbBehavior_);

    y += kStep;
    range_ = Row(this, QStringLiteral("Range"), QStringLiteral("Range"), f.range, 28, y, 300);

    y += kStep + 4;
    AddCaption(this, QStringLiteral("Drop Item Chance 1 out of"), QRect(24, y, 240, kNpcRow));
    txtChance_ = AddLineEdit(this, QStringLiteral("txtChance"), QStringLiteral("Drop Item Chance 1 out of"),
                             12, QRect(272, y, 90, kNpcRow));
    txtChance_->setText(f.dropChance);

    y += kStep;
    // The drop item number: 0 stands for no item, and 1 and up index the item table.
    num_ = Row(this, QStringLiteral("Num"), QStringLiteral("Num"), f.dropNum, 28, y, 200);
    AddCaption(this, QStringLiteral("Item"), QRect(374, y, 44, kNpcRow));
    lblItemName_ = ValueLabel(this, QStringLiteral("lblItemName"), QRect(424, y, 150, kNpcRow));
    const auto showDropItem = [this](int n) {
        // No item has no name to show; an item never defined shows greyed as "(none)".
        const std::string name = n >= 1 ? DefinitionName(client_.state(), EditorKind::Item, n) : "None";
        // Only a defined item number can give an empty name, because 0 yields the non-empty
        // "None". So "None" is shown in bold, while an unnamed item shows as UNNAMED_DEFINITION in
        // grey italics.
        const bool unnamed = name.empty();
        lblItemName_->setText(unnamed ? QString::fromLatin1(UNNAMED_DEFINITION) : FromWire(name));
        lblItemName_->setStyleSheet(unnamed ? QStringLiteral("color: #8a7a62; font-style: italic;")
                                            : QStringLiteral("color: #7a2e14; font-weight: bold;"));
    };
    showDropItem(f.dropNum);
    connect(num_.bar, &QScrollBar::valueChanged, this, showDropItem);

    y += kStep;
    value_ = Row(this, QStringLiteral("Value"), QStringLiteral("Value"), f.dropValue, 28, y, 200);

    y += kStep + 6;
    // STR and DEF share a row, and SPD and MAGI share the next. They sit at x 28 and 308 with
    // 130-pixel bars so that two rows fit across the dialog.
    str_ = Row(this, QStringLiteral("STR"), QStringLiteral("STR"), f.str, 28, y, 130);
    def_ = Row(this, QStringLiteral("DEF"), QStringLiteral("DEF"), f.def, 308, y, 130);
    y += kStep;
    speed_ = Row(this, QStringLiteral("SPEED"), QStringLiteral("SPD"), f.speed, 28, y, 130);
    magi_ = Row(this, QStringLiteral("MAGI"), QStringLiteral("MAGI"), f.magi, 308, y, 130);

    y += kStep + 2;
    AddCaption(this, QStringLiteral("Start HP"), QRect(24, y, 80, kNpcRow));
    lblStartHP_ = ValueLabel(this, QStringLiteral("lblStartHP"), QRect(112, y, 120, kNpcRow));
    AddCaption(this, QStringLiteral("Exp Given"), QRect(304, y, 80, kNpcRow));
    lblExpGiven_ = ValueLabel(this, QStringLiteral("lblExpGiven"), QRect(392, y, 120, kNpcRow));
    // The derived labels start from the form's STR and DEF; the connections below keep them
    // current.
    ShowStartHp();
    ShowExpGiven();
    // Both derived values are products of STR and DEF, so a change to either bar must refresh both
    // labels.
    connect(str_.bar, &QScrollBar::valueChanged, this, [this] {
        ShowStartHp();
        ShowExpGiven();
    });
    connect(def_.bar, &QScrollBar::valueChanged, this, [this] {
        ShowStartHp();
        ShowExpGiven();
    });
    connect(speed_.bar, &QScrollBar::valueChanged, this, &NpcEditor::ShowExpGiven);

    // The dialog's own buttons sit 62 pixels above its bottom edge, below the last row.
    placeButtons(height() - 62);
    txtName_->setFocus();
}

void NpcEditor::ShowStartHp() {
    // For example, STR 10 and DEF 5 show 50 here, and ExpGiven shows 100 for the same values.
    lblStartHP_->setText(QString::number(StartHp(str_.bar->value(), def_.bar->value())));
}

void NpcEditor::ShowExpGiven() {
    lblExpGiven_->setText(QString::number(ExpGiven(str_.bar->value(), def_.bar->value())));
}

// Returns an empty string on success and the message for the user otherwise. The bars are read as
// they stand; the text boxes are parsed inside ConfirmNpc.
QString NpcEditor::confirm() {
    NpcEditorForm f;
    f.name = txtName_->text();
    f.attackSay = txtAttackSay_->text();
    f.sprite = sprite_.bar->value();
    f.spawnSecs = txtSpawnSecs_->text();
    f.behavior = cmbBehavior_->currentIndex();
    f.range = range_.bar->value();
    f.dropChance = txtChance_->text();
    f.dropNum = num_.bar->value();
    f.dropValue = value_.bar->value();
    f.str = str_.bar->value();
    f.def = def_.bar->value();
    f.speed = speed_.bar->value();
    f.magi = magi_.bar->value();
    ClientState& s = client_.state();
    // ConfirmNpc writes into the table entry only when it returns no problem. The send therefore
    // follows the write and is skipped on any problem.
    if (auto problem = ConfirmNpc(f, s.Npcs[number_])) return *problem;
    SendSaveNpc(client_, number_);
    // The flag is cleared only after a successful save; a reported problem leaves NPC editing
    // open.
    s.ListingNpcs = false;
    return {};
}

void NpcEditor::cancelled() {
    client_.state().ListingNpcs = false;
}

} // namespace corvel
