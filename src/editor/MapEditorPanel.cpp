/*
 * Builds the map editor's side panel and ties its controls to the shared MapEditorState (mode,
 * layer, attribute, tool), to the MapEditSession (undo, redo, copy, paste, tool changes) and to
 * the client state's CurrentMap and MapEditorView flags. The controls write straight into that
 * shared state, and the Show methods read the state back into the controls, so after a change made
 * elsewhere, such as a pick on the map or a dialog, the panel calls ShowOptions, ShowButtons or
 * Edited to bring its widgets in line. Changes made at once, like clearing a layer or confirming
 * the properties, keep a before copy of the map and hand it to session_.Changed so each becomes
 * one undo step. Sending and cancelling end editing and then call onClose.
 */
#include "editor/MapEditorPanel.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QRadioButton>
#include <QScrollBar>

#include "editor/MapDialogs.h"
#include "editor/MapEditSession.h"
#include "editor/MapPainting.h"
#include "editor/TilePicker.h"
#include "net/EditorSenders.h"
#include "platform/ImageSheet.h"
#include "platform/QtText.h"
#include "render/Display.h"
#include "shell/Client.h"
#include "shell/FrontEndArt.h"
#include "sound/MusicTitles.h"
#include "windows/PanelWidgets.h"

namespace corvel {

namespace {

using wood::kGold;
using wood::kGoldDim;

// Rows from top to bottom, in panel pixels; each top sits a few pixels below the row above, e.g.
// tools at 350 plus 48 gives 398, leaving 6 pixels before the edit buttons at 404.
constexpr int kFrameTop = 32;
constexpr int kFrameHeight = 84;
constexpr int kPickerTop = 122;
constexpr int kToolsTop = 350;
constexpr int kToolsHeight = 48;
constexpr int kEditTop = 404;
constexpr int kEditHeight = 28;
constexpr int kShowTop = 436;
constexpr int kShowHeight = 70;
constexpr int kToolButtonTop = 514;
constexpr int kToolButtonHeight = 30;

} // namespace

MapEditorPanel::MapEditorPanel(Client& client, MapEditorState& editor, MapEditSession& session,
                               QWidget* parent)
    : QWidget(parent), client_(client), editor_(editor), session_(session) {
    setObjectName(QStringLiteral("picMapEditor"));
    setAccessibleName(QStringLiteral("Map editor"));
    setFixedSize(WIDTH, HEIGHT);
    setStyleSheet(QStringLiteral(
        "QRadioButton { color: #F2E4C4; font-weight: bold; font-size: 9.5pt; spacing: 5px; }"
        "QRadioButton:focus { color: #FFD660; text-decoration: underline; }"
        "QGroupBox { color: #E8C98A; font-weight: bold; font-size: 9.5pt; border: 1px solid #7A623A;"
        " border-radius: 5px; margin-top: 8px; background: rgba(0, 0, 0, 40); }"
        "QGroupBox::title { subcontrol-origin: margin; left: 10px; padding: 0 3px; }"
        "QLabel { color: #E8C98A; font-size: 8.5pt; }"
        "QCheckBox { color: #F2E4C4; font-weight: bold; font-size: 9pt; spacing: 4px; }"
        "QCheckBox:focus { color: #FFD660; text-decoration: underline; }"
        "QScrollBar:vertical { background: #17120E; width: 16px; margin: 0; border: 1px solid #7A623A;"
        " border-radius: 3px; }"
        "QScrollBar:vertical:focus { border: 1px solid #FFD660; }"
        "QScrollBar::handle:vertical { background: #6B5436; min-height: 20px; border-radius: 4px; margin: "
        "2px; }"
        "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
        "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }"));

    auto* modes = new QButtonGroup(this);
    optLayers_ = AddOption(this, "optLayers", "Layers", modes, 0, QRect(16, 6, 120, 22));
    optAttribs_ = AddOption(this, "optAttribs", "Attributes", modes, 1, QRect(150, 6, 130, 22));
    // Ids 0 and 1 stand for Layers and Attributes; ShowMode then shows only the matching frame.
    connect(modes, &QButtonGroup::idClicked, this, [this](int id) {
        editor_.mode = id == 0 ? EditMode::Layers : EditMode::Attributes;
        ShowMode();
    });

    // Both frames take the same rectangle; ShowMode keeps just one of them visible at a time.
    const QRect frame(8, kFrameTop, WIDTH - 16, kFrameHeight);
    fraLayers_ = new QGroupBox(QStringLiteral("Layers"), this);
    fraLayers_->setObjectName(QStringLiteral("fraLayers"));
    fraLayers_->setGeometry(frame);
    layers_ = new QButtonGroup(this);
    // Each option's id is its MapLayer value, so ShowOptions can find the option for editor_.layer
    // with button(id) and the click handler casts the id straight back.
    AddOption(fraLayers_, "optGround", "Ground", layers_, static_cast<int>(MapLayer::Ground),
              QRect(10, 20, 92, 20));
    AddOption(fraLayers_, "optMask", "Mask", layers_, static_cast<int>(MapLayer::Mask),
              QRect(10, 42, 92, 20));
    AddOption(fraLayers_, "optAnim", "Animation", layers_, static_cast<int>(MapLayer::Anim),
              QRect(100, 20, 96, 20));
    AddOption(fraLayers_, "optFringe", "Fringe", layers_, static_cast<int>(MapLayer::Fringe),
              QRect(100, 42, 96, 20));
    connect(layers_, &QButtonGroup::idClicked, this,
            [this](int id) { editor_.layer = static_cast<MapLayer>(id); });
    auto* cmdClear = new PictureButton(QStringLiteral("cmdClear"), QStringLiteral("Clear"), fraLayers_);
    // Placed against the frame's right edge: 84 pixels in from its width, 76 wide.
    cmdClear->setGeometry(frame.width() - 84, 26, 76, 34);
    cmdClear->setFocusPolicy(Qt::TabFocus);
    connect(cmdClear, &QAbstractButton::clicked, this, &MapEditorPanel::ClearLayerAsked);

    fraAttribs_ = new QGroupBox(QStringLiteral("Attributes"), this);
    fraAttribs_->setObjectName(QStringLiteral("fraAttribs"));
    fraAttribs_->setGeometry(frame);
    attributes_ = new QButtonGroup(this);
    // The ids are TileAttribute values, which AttributeChosen casts back to decide which dialog to
    // open.
    const struct {
        const char* name;
        const char* caption;
        TileAttribute code;
    } attributes[] = {{"optBlocked", "Blocked", TileAttribute::Blocked},
                      {"optWarp", "Warp", TileAttribute::Warp},
                      {"optItem", "Item", TileAttribute::Item},
                      {"optNpcAvoid", "Npc Avoid", TileAttribute::NpcAvoid},
                      {"optKey", "Key", TileAttribute::Key},
                      {"optKeyOpen", "Key Open", TileAttribute::KeyOpen}};
    for (int i = 0; i < 6; ++i) {
        // Two columns of three: options 0 to 2 at x 10, 3 to 5 at x 100, with the row taken from i
        // % 3, e.g. i = 4 lands at x 100, y 39.
        const QRect at(i < 3 ? 10 : 100, 18 + (i % 3) * 21, i < 3 ? 88 : 98, 20);
        AddOption(fraAttribs_, attributes[i].name, attributes[i].caption, attributes_,
                  static_cast<int>(attributes[i].code), at);
    }
    connect(attributes_, &QButtonGroup::idClicked, this, &MapEditorPanel::AttributeChosen);
    auto* cmdClear2 = new PictureButton(QStringLiteral("cmdClear2"), QStringLiteral("Clear"), fraAttribs_);
    cmdClear2->setGeometry(frame.width() - 84, 26, 76, 34);
    cmdClear2->setFocusPolicy(Qt::TabFocus);
    cmdClear2->setAccessibleName(QStringLiteral("Clear"));
    connect(cmdClear2, &QAbstractButton::clicked, this, &MapEditorPanel::ClearAttributesAsked);

    picBack_ = new TilePicker(editor_, this);
    picBack_->move(10, kPickerTop);
    scrlPicture_ = new QScrollBar(Qt::Vertical, this);
    scrlPicture_->setObjectName(QStringLiteral("scrlPicture"));
    scrlPicture_->setAccessibleName(QStringLiteral("Tile sheet row"));
    // One scroll step or page is one row of the tile sheet, from row 0 to row 255.
    scrlPicture_->setRange(0, 255);
    scrlPicture_->setSingleStep(1);
    scrlPicture_->setPageStep(1);
    scrlPicture_->setFocusPolicy(Qt::TabFocus);
    scrlPicture_->setGeometry(10 + picBack_->width() + 2, kPickerTop, 16, picBack_->height());
    // The link runs both ways: the scroll bar scrolls the picker, and the picker asks the scroll
    // bar to move, whose valueChanged then calls ScrollTo, so both stay on the same row.
    connect(scrlPicture_, &QScrollBar::valueChanged, picBack_, &TilePicker::ScrollTo);
    picBack_->onScrollWanted = [this](int row) { scrlPicture_->setValue(row); };

    picSelect_ = new TilePreview(editor_, *picBack_, this);
    picSelect_->move(WIDTH - 8 - TILE_SIZE - 4, kPickerTop + 4);
    lblTile_ = new QLabel(this);
    lblTile_->setObjectName(QStringLiteral("lblTileNumber"));
    lblTile_->setAlignment(Qt::AlignCenter);
    lblTile_->setGeometry(WIDTH - 50, kPickerTop + 40, 46, 16);
    // A new choice in the sheet refreshes the preview and the tile number beside it.
    picBack_->onPreview = [this] { ShowChoice(); };

    // The tools: what a press on the map does.
    auto* fraTools = new QGroupBox(QStringLiteral("Tools"), this);
    fraTools->setObjectName(QStringLiteral("fraTools"));
    fraTools->setGeometry(8, kToolsTop, WIDTH - 16, kToolsHeight);
    tools_ = new QButtonGroup(this);
    const struct {
        const char* name;
        const char* caption;
        MapTool tool;
    } tools[] = {{"optPaint", "Paint", MapTool::Paint},
                 {"optFill", "Fill", MapTool::Fill},
                 {"optPick", "Pick", MapTool::Pick},
                 {"optSelect", "Select", MapTool::Select}};
    for (int i = 0; i < 4; ++i)
        AddOption(fraTools, tools[i].name, tools[i].caption, tools_, static_cast<int>(tools[i].tool),
                  QRect(10 + i * 68, 20, 66, 20));
    connect(tools_, &QButtonGroup::idClicked, this, [this](int id) {
        // The change goes through the session so the last tool's outline and anchor are cleared.
        session_.ChooseTool(static_cast<MapTool>(id));
        ShowButtons();
    });

    // Each entry also names the member that keeps its button, so ShowButtons can later enable or
    // disable it; the buttons sit 71 pixels apart.
    const struct {
        const char* name;
        const char* caption;
        void (MapEditorPanel::*action)();
        PictureButton** button;
    } edits[] = {{"cmdUndo", "Undo", &MapEditorPanel::Undo, &cmdUndo_},
                 {"cmdRedo", "Redo", &MapEditorPanel::Redo, &cmdRedo_},
                 {"cmdCopy", "Copy", &MapEditorPanel::Copy, &cmdCopy_},
                 {"cmdPaste", "Paste", &MapEditorPanel::Paste, &cmdPaste_}};
    for (int i = 0; i < 4; ++i) {
        auto* button = new PictureButton(QString::fromLatin1(edits[i].name),
                                         QString::fromLatin1(edits[i].caption), this);
        button->setGeometry(8 + i * 71, kEditTop, 68, kEditHeight);
        button->setFocusPolicy(Qt::TabFocus);
        connect(button, &QAbstractButton::clicked, this, edits[i].action);
        *edits[i].button = button;
    }

    // What the map view shows while editing.
    auto* fraShow = new QGroupBox(QStringLiteral("Show"), this);
    fraShow->setObjectName(QStringLiteral("fraShow"));
    fraShow->setGeometry(8, kShowTop, WIDTH - 16, kShowHeight);
    chkGrid_ = AddShowBox("chkGrid", "Grid", QRect(10, 20, 70, 20));
    // AddShowBox parents the box to the panel; moving it into fraShow makes its geometry read
    // relative to that frame.
    chkGrid_->setParent(fraShow);
    connect(chkGrid_, &QCheckBox::toggled, this,
            [this](bool on) { client_.state().MapEditorView.grid = on; });
    const struct {
        const char* name;
        const char* caption;
        QRect at;
    } layers[] = {{"chkGround", "Ground", QRect(84, 20, 90, 20)},
                  {"chkMask", "Mask", QRect(180, 20, 90, 20)},
                  {"chkAnim", "Animation", QRect(84, 42, 96, 20)},
                  {"chkFringe", "Fringe", QRect(180, 42, 90, 20)}};
    // Index i of chkLayer_ matches index i of layerShown, in the order of the table above.
    for (int i = 0; i < MAP_LAYER_COUNT; ++i) {
        chkLayer_[i] = AddShowBox(layers[i].name, layers[i].caption, layers[i].at);
        chkLayer_[i]->setParent(fraShow);
        connect(chkLayer_[i], &QCheckBox::toggled, this, [this, i](bool on) {
            client_.state().MapEditorView.layerShown[static_cast<std::size_t>(i)] = on;
        });
    }

    const struct {
        const char* name;
        const char* caption;
        int left, width;
        void (MapEditorPanel::*action)();
    } buttons[] = {{"cmdProperties", "Properties", 8, 104, &MapEditorPanel::ShowProperties},
                   {"cmdSend", "Send", 116, 84, &MapEditorPanel::SendEditedMap},
                   {"cmdCancel", "Cancel", 204, 88, &MapEditorPanel::CancelMapEdit}};
    for (const auto& b : buttons) {
        auto* button = new PictureButton(QString::fromLatin1(b.name), QString::fromLatin1(b.caption), this);
        button->setGeometry(b.left, kToolButtonTop, b.width, kToolButtonHeight);
        button->setFocusPolicy(Qt::TabFocus);
        connect(button, &QAbstractButton::clicked, this, b.action);
    }

    // Starts hidden; ShowOptions brings the widgets in line with the state before first use.
    hide();
    ShowOptions();
}

QRadioButton* MapEditorPanel::AddOption(QWidget* parent, const char* name, const char* caption,
                                        QButtonGroup* group, int id, const QRect& geometry) {
    auto* option = new QRadioButton(QString::fromLatin1(caption), parent);
    option->setObjectName(QString::fromLatin1(name));
    // The accessible name is the caption text.
    option->setAccessibleName(option->text());
    option->setFocusPolicy(Qt::TabFocus);
    option->setGeometry(geometry);
    group->addButton(option, id);
    return option;
}

QCheckBox* MapEditorPanel::AddShowBox(const char* name, const char* caption, const QRect& geometry) {
    auto* box = new QCheckBox(QString::fromLatin1(caption), this);
    box->setObjectName(QString::fromLatin1(name));
    box->setAccessibleName(box->text());
    box->setFocusPolicy(Qt::TabFocus);
    box->setGeometry(geometry);
    return box;
}

void MapEditorPanel::ShowOptions() {
    const bool layers = editor_.mode == EditMode::Layers;
    (layers ? optLayers_ : optAttribs_)->setChecked(true);
    // A null button (an id with no option) is skipped and leaves the group as it was.
    if (QAbstractButton* b = layers_->button(static_cast<int>(editor_.layer))) b->setChecked(true);
    if (QAbstractButton* b = attributes_->button(static_cast<int>(editor_.attribute))) b->setChecked(true);
    ShowMode();
    ShowTool();
    ShowLayersShown();
    ShowButtons();
}

void MapEditorPanel::ShowTool() {
    // Pasting has no option of its own: while it lasts no tool is marked.
    QAbstractButton* chosen = tools_->button(static_cast<int>(editor_.tool));
    // An exclusive group will not uncheck its last checked button, so exclusivity is lifted while
    // every option is set; when the tool is Paste, button() finds nothing and no option stays
    // checked.
    tools_->setExclusive(false);
    for (QAbstractButton* b : tools_->buttons()) b->setChecked(b == chosen);
    tools_->setExclusive(true);
}

void MapEditorPanel::ShowLayersShown() {
    const EditorView& view = client_.state().MapEditorView;
    chkGrid_->setChecked(view.grid);
    for (int i = 0; i < MAP_LAYER_COUNT; ++i)
        chkLayer_[i]->setChecked(view.layerShown[static_cast<std::size_t>(i)]);
}

// Called after every change that might open or close undo, redo, copy or paste.
void MapEditorPanel::ShowButtons() {
    cmdUndo_->setEnabled(session_.CanUndo());
    cmdRedo_->setEnabled(session_.CanRedo());
    cmdCopy_->setEnabled(session_.CanCopy());
    cmdPaste_->setEnabled(session_.CanPaste());
}

// choice is true when the tool, layer or picked tile changed, as after a pick or starting a paste.
void MapEditorPanel::Edited(bool choice) {
    if (choice) {
        ShowOptions();
        // The picked tile comes into the sheet's view.
        const int top = scrlPicture_->value();
        // The sheet only scrolls when the picked row is outside the rows now in view: with the top
        // at 10, a picked row 3 makes row 3 the new top.
        if (editor_.PickedRow < top || editor_.PickedRow >= top + TilePicker::VIEW_CELLS)
            scrlPicture_->setValue(editor_.PickedRow);
        ShowChoice();
    }
    ShowButtons();
}

void MapEditorPanel::Undo() {
    // Nothing is refreshed when there was no step to undo.
    if (session_.Undo(client_.state().CurrentMap)) Edited(false);
}

void MapEditorPanel::Redo() {
    if (session_.Redo(client_.state().CurrentMap)) Edited(false);
}

void MapEditorPanel::Copy() {
    if (session_.Copy(client_.state().CurrentMap)) ShowButtons();
}

void MapEditorPanel::Paste() {
    // Edited(true) redraws the tool options, so no tool option stays marked while pasting.
    if (session_.StartPasting()) Edited(true);
}

// Returns true when the key was a Ctrl shortcut handled here; without Ctrl the key is left to the
// caller.
bool MapEditorPanel::RunShortcut(const QKeyEvent& key) {
    if (!key.modifiers().testFlag(Qt::ControlModifier)) return false;
    const bool shift = key.modifiers().testFlag(Qt::ShiftModifier);
    switch (key.key()) {
    case Qt::Key_Z:
        // Ctrl+Shift+Z redoes, as Ctrl+Y does.
        shift ? Redo() : Undo();
        return true;
    case Qt::Key_Y:
        Redo();
        return true;
    case Qt::Key_C:
        Copy();
        return true;
    case Qt::Key_V:
        Paste();
        return true;
    default:
        return false;
    }
}

void MapEditorPanel::ShowProperties() {
    ClientState& s = client_.state();
    const MapRecord before = s.CurrentMap;
    MapChoices choices;
    // The lists offer every cached map that can be read, with its trimmed name; maps that fail to
    // read are left out.
    for (const long n : client_.mapCache().Numbers())
        if (const auto map = client_.mapCache().Read(n)) choices.maps.emplace_back(n, map->Name.trimmed());
    choices.tunes = MusicChoices(client_.musicSearchFolders());
    RunAndDestroy(new MapPropertiesDialog(s, choices, client_.dialogs(), window()));
    // A map from the server may have ended editing meanwhile; then there is nothing to undo.
    if (s.MapEditing) session_.Changed(before, s.CurrentMap);
    ShowButtons();
}

// Loads the tile sheet from the data folder, shows the row the scroll bar is on, and brings all
// options and the chosen tile in line with the state.
void MapEditorPanel::Prepare() {
    ShowOptions();
    picBack_->SetSheet(
        LoadSheetImage(QDir(client_.dataFolder()).filePath(QLatin1String(Display::TILE_FILE))));
    picBack_->ScrollTo(scrlPicture_->value());
    ShowChoice();
}

void MapEditorPanel::ShowMode() {
    const bool layers = editor_.mode == EditMode::Layers;
    fraLayers_->setVisible(layers);
    fraAttribs_->setVisible(!layers);
}

// The label and its accessible name both carry the number of the picked tile.
void MapEditorPanel::ShowChoice() {
    picBack_->ChoiceChanged();
    picSelect_->update();
    lblTile_->setText(QString::number(PickedTile(editor_)));
    lblTile_->setAccessibleName(QStringLiteral("Tile %1").arg(PickedTile(editor_)));
}

void MapEditorPanel::AttributeChosen(int id) {
    const auto code = static_cast<TileAttribute>(id);
    // The attribute is kept before any dialog runs; Blocked and Npc Avoid need no dialog and
    // return at once.
    editor_.attribute = code;
    ClientState& state = client_.state();
    DialogService& dialogs = client_.dialogs();
    switch (code) {
    case TileAttribute::Warp:
        return RunAndDestroy(new MapWarpDialog(editor_, dialogs, window()));
    case TileAttribute::Item:
        return RunAndDestroy(new MapItemDialog(editor_, state, dialogs, window()));
    case TileAttribute::Key:
        return RunAndDestroy(new MapKeyDialog(editor_, state, dialogs, window()));
    case TileAttribute::KeyOpen:
        return RunAndDestroy(new KeyOpenDialog(editor_, dialogs, window()));
    default:
        return;
    }
}

void MapEditorPanel::SendEditedMap() {
    // A map the server would refuse is not sent: the editor stays open with the painting.
    if (const std::optional<std::string> problem = MapSendProblem(client_.state())) {
        client_.dialogs().Inform(FromWire(*problem));
        return;
    }
    // After a successful send, editing ends just as if Cancel had been pressed.
    SendMapData(client_);
    CancelMapEdit();
}

void MapEditorPanel::CancelMapEdit() {
    // The corvel:: prefix calls the free function that ends editing in the client state, not this
    // member, which would call itself.
    corvel::CancelMapEdit(client_.state());
    if (onClose) onClose();
}

void MapEditorPanel::ClearLayerAsked() {
    // Declining leaves the map and the history untouched.
    if (!client_.dialogs().Ask(QString::fromLatin1(ClearLayerQuestion(editor_.layer)))) return;
    MapRecord& map = client_.state().CurrentMap;
    const MapRecord before = map;
    ClearLayer(map, editor_.layer);
    session_.Changed(before, map);
    ShowButtons();
}

void MapEditorPanel::ClearAttributesAsked() {
    // Declining leaves the map and the history untouched; otherwise the clearing becomes one undo
    // step.
    if (!client_.dialogs().Ask(QString::fromLatin1(CLEAR_ATTRIBUTES_QUESTION))) return;
    MapRecord& map = client_.state().CurrentMap;
    const MapRecord before = map;
    ClearAttributes(map);
    session_.Changed(before, map);
    ShowButtons();
}

// True when the focused widget inside this panel should take the key itself rather than let it go
// on; focus outside the panel always gives false.
bool MapEditorPanel::KeepsKey(const QWidget* focus, const QKeyEvent& key) const {
    if (!focus || !isAncestorOf(focus)) return false;
    const int k = key.key();
    const bool arrows = k == Qt::Key_Left || k == Qt::Key_Right || k == Qt::Key_Up || k == Qt::Key_Down;
    const bool paging = k == Qt::Key_PageUp || k == Qt::Key_PageDown || k == Qt::Key_Home || k == Qt::Key_End;
    const bool press = k == Qt::Key_Space || k == Qt::Key_Return || k == Qt::Key_Enter;
    // The sheet and its scroll bar keep arrows, paging keys and Escape; radio options keep arrows
    // and Space; any other widget only keeps Space and Enter.
    if (focus == picBack_ || focus == scrlPicture_) return arrows || paging || k == Qt::Key_Escape;
    if (qobject_cast<const QRadioButton*>(focus)) return arrows || k == Qt::Key_Space;
    return press;
}

void MapEditorPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    PaintWoodPanel(p, rect());
    // The sheet window and the chosen tile sit in gold frames; the sheet's lights up with the keyboard on it.
    const QRect sheet = picBack_->geometry().adjusted(-2, -2, 1, 1);
    p.setPen(QPen(picBack_->hasFocus() ? QColor(0xFF, 0xD6, 0x60) : kGoldDim, 2));
    p.drawRect(sheet);
    p.setPen(QPen(kGold, 1.5));
    p.drawRect(picSelect_->geometry().adjusted(-2, -2, 1, 1));
}

} // namespace corvel
