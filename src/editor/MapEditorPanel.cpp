#include "editor/MapEditorPanel.h"

#include <QButtonGroup>
#include <QDir>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QRadioButton>
#include <QScrollBar>

#include "editor/MapDialogs.h"
#include "editor/MapPainting.h"
#include "editor/TilePicker.h"
#include "net/EditorSenders.h"
#include "platform/ImageSheet.h"
#include "platform/QtText.h"
#include "render/Display.h"
#include "shell/Client.h"
#include "shell/FrontEndArt.h"
#include "windows/PanelWidgets.h"

namespace corvel {

namespace {

using wood::kGold;
using wood::kGoldDim;

constexpr int kFrameTop = 32;
constexpr int kFrameHeight = 84;
constexpr int kPickerTop = 122;
constexpr int kButtonTop = 350;
constexpr int kButtonHeight = 30;

} // namespace

MapEditorPanel::MapEditorPanel(Client& client, MapEditorState& editor, QWidget* parent)
    : QWidget(parent), client_(client), editor_(editor) {
    setObjectName(QStringLiteral("picMapEditor"));
    setAccessibleName(QStringLiteral("Map editor"));
    setFixedSize(WIDTH, MAP_VIEW_HEIGHT);
    setStyleSheet(QStringLiteral(
        "QRadioButton { color: #F2E4C4; font-weight: bold; font-size: 9.5pt; spacing: 5px; }"
        "QRadioButton:focus { color: #FFD660; text-decoration: underline; }"
        "QGroupBox { color: #E8C98A; font-weight: bold; font-size: 9.5pt; border: 1px solid #7A623A;"
        " border-radius: 5px; margin-top: 8px; background: rgba(0, 0, 0, 40); }"
        "QGroupBox::title { subcontrol-origin: margin; left: 10px; padding: 0 3px; }"
        "QLabel { color: #E8C98A; font-size: 8.5pt; }"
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
    connect(modes, &QButtonGroup::idClicked, this, [this](int id) {
        editor_.mode = id == 0 ? EditMode::Layers : EditMode::Attributes;
        ShowMode();
    });

    const QRect frame(8, kFrameTop, WIDTH - 16, kFrameHeight);
    fraLayers_ = new QGroupBox(QStringLiteral("Layers"), this);
    fraLayers_->setObjectName(QStringLiteral("fraLayers"));
    fraLayers_->setGeometry(frame);
    layers_ = new QButtonGroup(this);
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
    cmdClear->setGeometry(frame.width() - 84, 26, 76, 34);
    cmdClear->setFocusPolicy(Qt::TabFocus);
    connect(cmdClear, &QAbstractButton::clicked, this, &MapEditorPanel::ClearLayerAsked);

    fraAttribs_ = new QGroupBox(QStringLiteral("Attributes"), this);
    fraAttribs_->setObjectName(QStringLiteral("fraAttribs"));
    fraAttribs_->setGeometry(frame);
    attributes_ = new QButtonGroup(this);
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
    scrlPicture_->setRange(0, 255);
    scrlPicture_->setSingleStep(1);
    scrlPicture_->setPageStep(1);
    scrlPicture_->setFocusPolicy(Qt::TabFocus);
    scrlPicture_->setGeometry(10 + picBack_->width() + 2, kPickerTop, 16, picBack_->height());
    connect(scrlPicture_, &QScrollBar::valueChanged, picBack_, &TilePicker::ScrollTo);
    picBack_->onScrollWanted = [this](int row) { scrlPicture_->setValue(row); };

    picSelect_ = new TilePreview(editor_, *picBack_, this);
    picSelect_->move(WIDTH - 8 - TILE_SIZE - 4, kPickerTop + 4);
    lblTile_ = new QLabel(this);
    lblTile_->setObjectName(QStringLiteral("lblTileNumber"));
    lblTile_->setAlignment(Qt::AlignCenter);
    lblTile_->setGeometry(WIDTH - 50, kPickerTop + 40, 46, 16);
    picBack_->onPreview = [this] { ShowChoice(); };

    const struct {
        const char* name;
        const char* caption;
        int left, width;
        void (MapEditorPanel::*action)();
    } buttons[] = {{"cmdProperties", "Properties", 8, 104, nullptr},
                   {"cmdSend", "Send", 116, 84, &MapEditorPanel::SendEditedMap},
                   {"cmdCancel", "Cancel", 204, 88, &MapEditorPanel::CancelMapEdit}};
    for (const auto& b : buttons) {
        auto* button = new PictureButton(QString::fromLatin1(b.name), QString::fromLatin1(b.caption), this);
        button->setGeometry(b.left, kButtonTop, b.width, kButtonHeight);
        button->setFocusPolicy(Qt::TabFocus);
        if (b.action) {
            connect(button, &QAbstractButton::clicked, this, b.action);
        } else {
            connect(button, &QAbstractButton::clicked, this, [this] {
                RunAndDestroy(new MapPropertiesDialog(client_.state(), client_.dialogs(), window()));
            });
        }
    }

    hide();
    ShowOptions();
}

QRadioButton* MapEditorPanel::AddOption(QWidget* parent, const char* name, const char* caption,
                                        QButtonGroup* group, int id, const QRect& geometry) {
    auto* option = new QRadioButton(QString::fromLatin1(caption), parent);
    option->setObjectName(QString::fromLatin1(name));
    option->setAccessibleName(option->text());
    option->setFocusPolicy(Qt::TabFocus);
    option->setGeometry(geometry);
    group->addButton(option, id);
    return option;
}

void MapEditorPanel::ShowOptions() {
    const bool layers = editor_.mode == EditMode::Layers;
    (layers ? optLayers_ : optAttribs_)->setChecked(true);
    if (QAbstractButton* b = layers_->button(static_cast<int>(editor_.layer))) b->setChecked(true);
    if (QAbstractButton* b = attributes_->button(static_cast<int>(editor_.attribute))) b->setChecked(true);
    ShowMode();
}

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

void MapEditorPanel::ShowChoice() {
    picBack_->ChoiceChanged();
    picSelect_->update();
    lblTile_->setText(QString::number(PickedTile(editor_)));
    lblTile_->setAccessibleName(QStringLiteral("Tile %1").arg(PickedTile(editor_)));
}

void MapEditorPanel::AttributeChosen(int id) {
    const auto code = static_cast<TileAttribute>(id);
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
    SendMapData(client_);
    CancelMapEdit();
}

void MapEditorPanel::CancelMapEdit() {
    corvel::CancelMapEdit(client_.state());
    if (onClose) onClose();
}

void MapEditorPanel::ClearLayerAsked() {
    if (client_.dialogs().Ask(QString::fromLatin1(ClearLayerQuestion(editor_.layer))))
        ClearLayer(client_.state().CurrentMap, editor_.layer);
}

void MapEditorPanel::ClearAttributesAsked() {
    if (client_.dialogs().Ask(QString::fromLatin1(CLEAR_ATTRIBUTES_QUESTION)))
        ClearAttributes(client_.state().CurrentMap);
}

bool MapEditorPanel::KeepsKey(const QWidget* focus, const QKeyEvent& key) const {
    if (!focus || !isAncestorOf(focus)) return false;
    const int k = key.key();
    const bool arrows = k == Qt::Key_Left || k == Qt::Key_Right || k == Qt::Key_Up || k == Qt::Key_Down;
    const bool paging = k == Qt::Key_PageUp || k == Qt::Key_PageDown || k == Qt::Key_Home || k == Qt::Key_End;
    const bool press = k == Qt::Key_Space || k == Qt::Key_Return || k == Qt::Key_Enter;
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
