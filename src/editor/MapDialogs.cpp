/*
 * Builds the map editor's dialogs: map properties, plus the warp, item, key and key-open tile
 * dialogs. Each constructor lays out rows of a caption and a control. The properties dialog is
 * filled from MapPropertiesForm, and the tile dialogs start from fixed defaults. The properties
 * confirm gives its form to ApplyMapProperties, which writes the current map or returns a message.
 * The tile dialogs' confirm store their values into MapEditorState fields and always return empty
 * text.
 */
#include "editor/MapDialogs.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>

#include "editor/DefinitionLists.h"
#include "editor/MapPropertiesForm.h"
#include "model/Codes.h"
#include "model/NumberReader.h"
#include "platform/QtText.h"
#include "shell/Captions.h"

namespace corvel {

namespace {

// Rows of the dialogs: caption column, control column.
constexpr int kDialogCaptionLeft = 28;
// Captions span x 28 to 120, controls start at 128, and every row is 32 pixels high.
constexpr int kDialogCaptionWidth = 92;
constexpr int kDialogControlLeft = 128;
constexpr int kRowHeight = 32;

// Columns other than the first pass their own caption left and width; for example, "Down" uses 282
// and 60.
QRect CaptionRect(int y, int left = kDialogCaptionLeft, int width = kDialogCaptionWidth) {
    return {left, y, width, kRowHeight};
}

// "No Shop" / "No NPC", then the 255 definitions of that kind by number.
void FillDefinitionList(QComboBox* combo, const QString& none, const ClientState& state, EditorKind kind) {
    // "None" takes position 0, so with definitions listed from 1 the combo's index equals the
    // definition number, and 0 means none.
    combo->addItem(none);
    for (const std::string& line : DefinitionLines(state, kind)) combo->addItem(FromWire(line));
}

QString ItemNameText(const ClientState& state, int n) {
    return FromWire(DefinitionName(state, EditorKind::Item, n));
}

// The item scroll bar and the name of its item, as the item and key dialogs show them.
ValueScroll AddItemScroll(QWidget* parent, const ClientState& state, int y) {
    // The item bar runs from 1 to LIMIT_ITEMS and starts at 1, so the name label starts with item
    // 1's name to match.
    ValueScroll s = AddValueScroll(parent, QStringLiteral("Item"), QStringLiteral("Item"), 1, LIMIT_ITEMS, 1,
                                   CaptionRect(y), QRect(kDialogControlLeft, y + 7, 180, 18),
                                   QRect(kDialogControlLeft + 188, y, 52, kRowHeight));
    auto* name = new QLabel(ItemNameText(state, 1), parent);
    name->setObjectName(QStringLiteral("lblName"));
    name->setStyleSheet(QStringLiteral("color: #7a2e14; font-weight: bold;"));
    name->setGeometry(kDialogControlLeft, y + kRowHeight, 240, 24);
    // The label is the connection's context, so the connection ends with it. The lambda keeps a
    // reference to state, which must outlive the dialog.
    QObject::connect(s.bar, &QScrollBar::valueChanged, name,
                     [name, &state](int n) { name->setText(ItemNameText(state, n)); });
    return s;
}

ValueScroll AddCellScroll(QWidget* parent, const QString& axis, int last, int y) {
    // A cell bar runs from 0 to last and starts at 0; for X, last is MAP_COLUMNS - 1.
    return AddValueScroll(parent, axis, axis, 0, last, 0, CaptionRect(y),
                          QRect(kDialogControlLeft, y + 7, 180, 18),
                          QRect(kDialogControlLeft + 188, y, 52, kRowHeight));
}

QLineEdit* AddNumberBox(QWidget* parent, const QString& name, const QString& caption, const QString& text,
                        int captionLeft, int captionWidth, int boxLeft, int boxWidth, int y) {
    // Number boxes accept at most 12 characters; their text is parsed later, in confirm.
    auto* box = AddLineEdit(parent, name, caption, 12, QRect(boxLeft, y, boxWidth, kRowHeight));
    box->setText(text);
    AddCaption(parent, caption, CaptionRect(y, captionLeft, captionWidth), box);
    return box;
}

// A map number box that also lists the maps by name: typing a number still
// works, and choosing "3: Town" puts that text in the box, which reads as 3.
// The box is the list's own text field and keeps the box's name ("txtUp").
QLineEdit* AddMapBox(QWidget* parent, const QString& name, const QString& caption, const QString& text,
                     const QStringList& entries, int captionLeft, int captionWidth, int boxLeft, int boxWidth,
                     int y) {
    // The list's name is the box name with its first three characters replaced: "txtUp" gives
    // "cmbUp".
    QComboBox* list = AddComboBox(parent, QStringLiteral("cmb") + name.mid(3), caption,
                                  QRect(boxLeft, y, boxWidth, kRowHeight));
    list->setEditable(true);
    // Never a guess: a typed "1" must stay 1, not be completed to "10: ..." nor added to the list.
    list->setCompleter(nullptr);
    list->setInsertPolicy(QComboBox::NoInsert);
    list->addItems(entries);
    // The popup is wider than the 150-pixel box, so entries with map names are readable.
    list->view()->setMinimumWidth(240);
    QLineEdit* box = list->lineEdit();
    box->setObjectName(name);
    box->setAccessibleName(caption);
    // The limit leaves room for a number and separator in front of a name up to NAME_LENGTH long,
    // so a chosen entry is never cut.
    box->setMaxLength(NAME_LENGTH + 8);
    box->setText(text);
    // The caption is attached to the list, not to its text field.
    AddCaption(parent, caption, CaptionRect(y, captionLeft, captionWidth), list);
    return box;
}

} // namespace

MapPropertiesDialog::MapPropertiesDialog(ClientState& state, const MapChoices& choices,
                                         DialogService& dialogs, QWidget* parent)
    : EditorDialog(QStringLiteral("frmMapProperties"), kCaptionGame, QStringLiteral("Map properties"),
                   QSize(930, 400), dialogs, parent),
      state_(state) {
    // One list of map entries serves all five map boxes.
    const MapPropertiesForm f = FillMapProperties(state.CurrentMap, choices);
    const QStringList maps = MapNumberEntries(choices);
    int y = 30;
    txtName_ = AddLineEdit(this, QStringLiteral("txtName"), QStringLiteral("Name"), NAME_LENGTH,
                           QRect(kDialogControlLeft, y, 370, kRowHeight));
    txtName_->setText(f.name);
    AddCaption(this, QStringLiteral("Name"), CaptionRect(y), txtName_);

    y += 42;
    // Up and Left sit in the first column; Down and Right use a second column with captions at 282
    // and boxes at 348.
    txtUp_ = AddMapBox(this, QStringLiteral("txtUp"), QStringLiteral("Up"), f.up, maps, kDialogCaptionLeft,
                       kDialogCaptionWidth, kDialogControlLeft, 150, y);
    txtDown_ = AddMapBox(this, QStringLiteral("txtDown"), QStringLiteral("Down"), f.down, maps, 282, 60, 348,
                         150, y);
    y += 40;
    txtLeft_ = AddMapBox(this, QStringLiteral("txtLeft"), QStringLiteral("Left"), f.left, maps,
                         kDialogCaptionLeft, kDialogCaptionWidth, kDialogControlLeft, 150, y);
    txtRight_ = AddMapBox(this, QStringLiteral("txtRight"), QStringLiteral("Right"), f.right, maps, 282, 60,
                          348, 150, y);

    y += 42;
    cmbMoral_ = AddComboBox(this, QStringLiteral("cmbMoral"), QStringLiteral("Moral"),
                            QRect(kDialogControlLeft, y, 130, kRowHeight));
    for (const char* caption : MAP_MORAL_CAPTIONS) cmbMoral_->addItem(QString::fromLatin1(caption));
    cmbMoral_->setCurrentIndex(f.moral);
    AddCaption(this, QStringLiteral("Moral"), CaptionRect(y), cmbMoral_);
    music_ =
        AddValueScroll(this, QStringLiteral("Music"), QStringLiteral("Music"), 0, 255, f.music,
                       CaptionRect(y, 262, 68), QRect(338, y + 7, 120, 18), QRect(462, y, 52, kRowHeight));

    // The music by name: the list and the scroll bar follow each other.
    y += 42;
    cmbMusic_ = AddComboBox(this, QStringLiteral("cmbMusic"), QStringLiteral("Tune"),
                            QRect(kDialogControlLeft, y, 370, kRowHeight));
    cmbMusic_->addItems(MusicEntries(choices));
    // MusicEntryOf turns the music number into a list position, so the list opens on the stored
    // tune.
    cmbMusic_->setCurrentIndex(MusicEntryOf(f.music, choices));
    AddCaption(this, QStringLiteral("Tune"), CaptionRect(y), cmbMusic_);
    // activated fires only on a user's choice, not on setCurrentIndex, so the bar-to-list update
    // below cannot bounce back here. The bounds check keeps the position inside choices.tunes, and
    // choices is captured by copy, so the lambda does not depend on the constructor's argument.
    connect(cmbMusic_, &QComboBox::activated, this, [this, choices](int entry) {
        if (entry >= 0 && static_cast<std::size_t>(entry) < choices.tunes.size())
            music_.bar->setValue(choices.tunes[static_cast<std::size_t>(entry)].first);
    });
    connect(music_.bar, &QScrollBar::valueChanged, this,
            [this, choices](int n) { cmbMusic_->setCurrentIndex(MusicEntryOf(n, choices)); });

    y += 42;
    txtBootMap_ = AddMapBox(this, QStringLiteral("txtBootMap"), QStringLiteral("Boot Map"), f.bootMap, maps,
                            kDialogCaptionLeft, kDialogCaptionWidth, kDialogControlLeft, 150, y);
    // Boot X and Y are plain 12-character text boxes, read as text and handed to
    // ApplyMapProperties unparsed.
    txtBootX_ = AddNumberBox(this, QStringLiteral("txtBootX"), QStringLiteral("Boot X"), f.bootX, 282, 60,
                             348, 50, y);
    txtBootY_ = AddNumberBox(this, QStringLiteral("txtBootY"), QStringLiteral("Boot Y"), f.bootY, 400, 60,
                             464, 50, y);

    y += 42;
    cmbShop_ = AddComboBox(this, QStringLiteral("cmbShop"), QStringLiteral("Shop"),
                           QRect(kDialogControlLeft, y, 370, kRowHeight));
    FillDefinitionList(cmbShop_, QStringLiteral("No Shop"), state, EditorKind::Shop);
    // f.shop is a list position, so 0 selects "No Shop".
    cmbShop_->setCurrentIndex(f.shop);
    AddCaption(this, QStringLiteral("Shop"), CaptionRect(y), cmbShop_);

    // The NPC's take a second column, so the dialog fits a screen 1024 pixels high beside the game.
    constexpr int kNpcColumn = 530;
    y = 30;
    AddCaption(this, QStringLiteral("NPC's"), CaptionRect(y, kNpcColumn, kDialogCaptionWidth));
    y += 36;
    for (std::size_t i = 0; i < cmbNpc_.size(); ++i) {
        // NPC rows are 36 pixels apart, starting at y 66 in the second column at x 530.
        const int row = y + static_cast<int>(i) * 36;
        auto* number = new QLabel(QString::number(i + 1), this);
        number->setGeometry(kNpcColumn + 8, row, 18, kRowHeight);
        // Every NPC list has the object name "cmbNpc"; the "index" property tells them apart.
        QComboBox* combo = AddComboBox(this, QStringLiteral("cmbNpc"), QStringLiteral("NPC's %1").arg(i + 1),
                                       QRect(kNpcColumn + 28, row, 354, kRowHeight));
        combo->setProperty("index", static_cast<int>(i));
        FillDefinitionList(combo, QStringLiteral("No NPC"), state, EditorKind::Npc);
        combo->setCurrentIndex(f.npcs[i]);
        cmbNpc_[i] = combo;
    }
    placeButtons(height() - 66);
    txtName_->setFocus();
}

QString MapPropertiesDialog::confirm() {
    MapPropertiesForm f;
    f.name = txtName_->text();
    f.up = txtUp_->text();
    f.down = txtDown_->text();
    f.left = txtLeft_->text();
    f.right = txtRight_->text();
    f.moral = cmbMoral_->currentIndex();
    f.music = music_.bar->value();
    f.bootMap = txtBootMap_->text();
    f.bootX = txtBootX_->text();
    f.bootY = txtBootY_->text();
    f.shop = cmbShop_->currentIndex();
    // Each NPC list position goes to the form slot of the same index.
    for (std::size_t i = 0; i < cmbNpc_.size(); ++i) f.npcs[i] = cmbNpc_[i]->currentIndex();
    // An accepted form gives an empty QString; otherwise the message from ApplyMapProperties is
    // returned.
    return ApplyMapProperties(f, state_.CurrentMap).value_or(QString());
}

MapWarpDialog::MapWarpDialog(MapEditorState& editor, DialogService& dialogs, QWidget* parent)
    : EditorDialog(QStringLiteral("frmMapWarp"), kCaptionGame, QStringLiteral("Warp tile"), QSize(400, 250),
                   dialogs, parent),
      editor_(editor) {
    int y = 32;
    txtMap_ = AddLineEdit(this, QStringLiteral("txtMap"), QStringLiteral("Map"), 12,
                          QRect(kDialogControlLeft, y, 120, kRowHeight));
    // The warp target starts at map 1.
    txtMap_->setText(QStringLiteral("1"));
    AddCaption(this, QStringLiteral("Map"), CaptionRect(y), txtMap_);
    // The box always holds a map number; what replaces a bad one is selected,
    // so that typing goes on over it.
    connect(txtMap_, &QLineEdit::textChanged, this, [this](const QString& text) {
        // setText raises textChanged again, so this handler runs once more on the kept text before
        // the selection is made.
        const QString kept = KeptWarpMapText(text);
        if (kept != text) {
            txtMap_->setText(kept);
            txtMap_->selectAll();
        }
    });
    y += 44;
    // X runs from 0 to MAP_COLUMNS - 1 and Y from 0 to MAP_ROWS - 1, the map's cell range.
    x_ = AddCellScroll(this, QStringLiteral("X"), MAP_COLUMNS - 1, y);
    y += 40;
    y_ = AddCellScroll(this, QStringLiteral("Y"), MAP_ROWS - 1, y);
    placeButtons(height() - 66);
    txtMap_->setFocus();
    txtMap_->selectAll();
}

QString MapWarpDialog::confirm() {
    // The box's leading number is read and narrowed to 32 bits for WarpTargetMap.
    editor_.WarpTargetMap = static_cast<std::int32_t>(ReadNumber(ToWire(txtMap_->text())));
    editor_.WarpTargetX = x_.bar->value();
    editor_.WarpTargetY = y_.bar->value();
    return {};
}

MapItemDialog::MapItemDialog(MapEditorState& editor, const ClientState& state, DialogService& dialogs,
                             QWidget* parent)
    : EditorDialog(QStringLiteral("frmMapItem"), QStringLiteral("Map Item"), QStringLiteral("Item tile"),
                   QSize(400, 250), dialogs, parent),
      editor_(editor) {
    item_ = AddItemScroll(this, state, 30);
    // The value bar runs from 0 to 32767 and starts at 1.
    value_ = AddValueScroll(this, QStringLiteral("Value"), QStringLiteral("Value"), 0, 32767, 1,
                            CaptionRect(106), QRect(kDialogControlLeft, 113, 180, 18),
                            QRect(kDialogControlLeft + 188, 106, 60, kRowHeight));
    placeButtons(height() - 66);
    item_.bar->setFocus();
}

QString MapItemDialog::confirm() {
    editor_.ItemTileNum = item_.bar->value();
    editor_.ItemTileValue = value_.bar->value();
    return {};
}

MapKeyDialog::MapKeyDialog(MapEditorState& editor, const ClientState& state, DialogService& dialogs,
                           QWidget* parent)
    : EditorDialog(QStringLiteral("frmMapKey"), QStringLiteral("Map Key"), QStringLiteral("Key tile"),
                   QSize(400, 250), dialogs, parent),
      editor_(editor) {
    item_ = AddItemScroll(this, state, 30);
    chkTake_ = new QCheckBox(QStringLiteral("Take key away upon use"), this);
    chkTake_->setObjectName(QStringLiteral("chkTake"));
    chkTake_->setAccessibleName(chkTake_->text());
    // Taking the key away is checked by default; confirm stores it as 1, or 0 when unchecked.
    chkTake_->setChecked(true);
    chkTake_->setGeometry(kDialogControlLeft, 110, 240, kRowHeight);
    placeButtons(height() - 66);
    item_.bar->setFocus();
}

QString MapKeyDialog::confirm() {
    editor_.KeyTileItem = item_.bar->value();
    editor_.KeyTileTake = chkTake_->isChecked() ? 1 : 0;
    return {};
}

KeyOpenDialog::KeyOpenDialog(MapEditorState& editor, DialogService& dialogs, QWidget* parent)
    : EditorDialog(QStringLiteral("frmKeyOpen"), kCaptionGame, QStringLiteral("Key open tile"),
                   QSize(400, 220), dialogs, parent),
      editor_(editor) {
    // The key-open dialog chooses only a cell: the door's X and Y on the current map, each
    // starting at 0.
    x_ = AddCellScroll(this, QStringLiteral("X"), MAP_COLUMNS - 1, 34);
    y_ = AddCellScroll(this, QStringLiteral("Y"), MAP_ROWS - 1, 78);
    placeButtons(height() - 66);
    x_.bar->setFocus();
}

QString KeyOpenDialog::confirm() {
    editor_.DoorTargetX = x_.bar->value();
    editor_.DoorTargetY = y_.bar->value();
    return {};
}

} // namespace corvel
