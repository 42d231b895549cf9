#include "game/GameWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "editor/Editors.h"
#include "editor/MapEditorPanel.h"
#include "game/ChatLine.h"
#include "game/ChatLog.h"
#include "game/GameActions.h"
#include "game/GameLoop.h"
#include "game/Movement.h"
#include "game/Screenshot.h"
#include "net/ItemSenders.h"
#include "platform/QtText.h"
#include "render/MapView.h"
#include "shell/Captions.h"
#include "shell/Client.h"
#include "shell/SoundSettingsFile.h"
#include "windows/PanelWidgets.h"

namespace corvel {

namespace {

using wood::kGold;
using wood::kGoldDim;
using wood::kParchment;
using wood::kWindowBack;

// The panel's vital rows and buttons, in panel coordinates.
constexpr int kTitleTop = 10;
constexpr int kTitleHeight = 28;
constexpr int kVitalTop = 50;
constexpr int kVitalStep = 24;
constexpr int kVitalBarLeft = 38;
constexpr int kVitalBarHeight = 16;
constexpr int kButtonTop = 138;
constexpr int kButtonStep = 38;
constexpr int kButtonHeight = 32;
constexpr int kInset = 10;
constexpr int kMinimumHeight = GameWindow::CHAT_TOP + 48 + CHAT_BOTTOM_GAP;

constexpr std::string_view kSoundMutedText = "Sound muted (F9 turns it back on).";
constexpr std::string_view kSoundOnText = "Sound on.";
constexpr long kInfoColour = static_cast<long>(ColorCode::Yellow);

// A side-panel button drawn in the panel's style: a real button, reachable
// with Tab and pressed with Space, that does not pull the focus away from the
// game when clicked.
class PanelButton final : public QAbstractButton {
public:
    PanelButton(const QString& objectName, const QString& caption, QWidget* parent)
        : QAbstractButton(parent) {
        setObjectName(objectName);
        setText(caption);
        setAccessibleName(caption);
        setFocusPolicy(Qt::TabFocus);
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_Hover);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        const bool down = isDown();
        const bool hover = underMouse() && !down;
        QLinearGradient fill(r.topLeft(), r.bottomLeft());
        fill.setColorAt(0, down    ? QColor(0x2A, 0x20, 0x15)
                           : hover ? QColor(0x6B, 0x54, 0x36)
                                   : QColor(0x55, 0x42, 0x2B));
        fill.setColorAt(1, down    ? QColor(0x3A, 0x2D, 0x1E)
                           : hover ? QColor(0x3F, 0x31, 0x20)
                                   : QColor(0x2E, 0x23, 0x17));
        QPainterPath path;
        path.addRoundedRect(r, 5, 5);
        p.fillPath(path, fill);
        p.setPen(QPen(hasFocus() ? kParchment : kGold, 1));
        p.drawPath(path);
        // A thin inner highlight gives the button its bevel.
        p.setPen(QPen(QColor(255, 240, 210, down ? 10 : 40), 1));
        p.drawLine(r.topLeft() + QPointF(5, 1.5), r.topRight() + QPointF(-5, 1.5));
        QFont f = font();
        f.setBold(true);
        f.setPointSizeF(10.5);
        p.setFont(f);
        const QRectF textRect = r.translated(0, down ? 1 : 0);
        p.setPen(QColor(0, 0, 0, 160));
        p.drawText(textRect.translated(1, 1), Qt::AlignCenter, text());
        p.setPen(hover ? QColor(0xFF, 0xF2, 0xD0) : kParchment);
        p.drawText(textRect, Qt::AlignCenter, text());
    }
};

// The side panel "picGUI": framed, shaded, with the vital bars behind the percentage labels.
class SidePanel final : public QWidget {
public:
    SidePanel(Client& client, QWidget* parent) : QWidget(parent), client_(client) {
        setObjectName(QStringLiteral("picGUI"));
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        PaintWoodPanel(p, rect());

        // Rules under the title and above the buttons.
        const int w = width();
        for (int y : {kTitleTop + kTitleHeight + 4, kButtonTop - 10}) {
            QLinearGradient rule(kInset, 0, w - kInset, 0);
            rule.setColorAt(0, QColor(0, 0, 0, 0));
            rule.setColorAt(0.5, kGold);
            rule.setColorAt(1, QColor(0, 0, 0, 0));
            p.fillRect(QRectF(kInset, y, w - 2 * kInset, 1), rule);
        }

        const PlayerRecord* own = client_.state().Own();
        const struct {
            const char* caption;
            QColor colour;
            double share;
        } rows[] = {
            {"HP", QColor(0xC0, 0x30, 0x30), own ? Share(own->HP, own->MaxHP) : 0},
            {"MP", QColor(0x30, 0x60, 0xD0), own ? Share(own->MP, own->MaxMP) : 0},
            {"SP", QColor(0x3A, 0xA0, 0x40), own ? Share(own->SP, own->MaxSP) : 0},
        };
        QFont f = font();
        f.setBold(true);
        f.setPointSizeF(9.5);
        p.setFont(f);
        for (int i = 0; i < 3; ++i) {
            const int y = kVitalTop + i * kVitalStep;
            p.setPen(kParchment);
            p.drawText(QRect(kInset, y, kVitalBarLeft - kInset, kVitalBarHeight),
                       Qt::AlignVCenter | Qt::AlignLeft, QString::fromLatin1(rows[i].caption));
            const QRectF bar(kVitalBarLeft, y, w - kVitalBarLeft - kInset, kVitalBarHeight);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0x0C, 0x09, 0x06));
            p.drawRoundedRect(bar, 3, 3);
            if (rows[i].share > 0) {
                QRectF filled = bar.adjusted(1, 1, -1, -1);
                filled.setWidth(filled.width() * rows[i].share);
                QLinearGradient g(filled.topLeft(), filled.bottomLeft());
                g.setColorAt(0, rows[i].colour.lighter(140));
                g.setColorAt(1, rows[i].colour.darker(130));
                p.setBrush(g);
                p.drawRoundedRect(filled, 2, 2);
            }
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(kGoldDim, 1));
            p.drawRoundedRect(bar, 3, 3);
        }
    }

private:
    static double Share(std::int32_t value, std::int32_t maximum) {
        if (maximum <= 0 || value <= 0) return 0;
        return value >= maximum ? 1.0 : static_cast<double>(value) / maximum;
    }
    Client& client_;
};

QLabel* MakeVitalLabel(const QString& name, QWidget* parent, int row) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->setStyleSheet(QStringLiteral("color: #FFF6E0; background: transparent; font-weight: bold;"));
    label->setGeometry(kVitalBarLeft, kVitalTop + row * kVitalStep,
                       GameWindow::PANEL_WIDTH - kVitalBarLeft - kInset, kVitalBarHeight);
    return label;
}

QWidget* MakeHiddenPanel(const QString& name, QWidget* parent, const QRect& geometry) {
    auto* panel = new QWidget(parent);
    panel->setObjectName(name);
    panel->setGeometry(geometry);
    panel->setAutoFillBackground(true);
    panel->hide();
    return panel;
}

} // namespace

void GameWindow::ClientExit::Exit() {
    client_.ExitProgram();
}

GameWindow::GameWindow(Client& client)
    : client_(client), exit_(client), display_(client.dataFolder(), client.dialogs(), exit_),
      sound_([&client] { return client.musicSearchFolders(); }) {
    setObjectName(QStringLiteral("frmCorvel"));
    setWindowTitle(kCaptionGame);
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kWindowBack);
    setPalette(pal);

    screen_ = new MapView(this);
    screen_->setGeometry(MARGIN, MARGIN, MAP_VIEW_WIDTH, MAP_VIEW_HEIGHT);

    chat_ = new ChatLog(this);
    chat_->setStyleSheet(
        QStringLiteral("QTextEdit#txtChat { background: #0B0A0D; border: 1px solid #7A623A; "
                       "font-family: 'DejaVu Sans Mono', monospace; font-size: 9pt; }"
                       "QScrollBar:vertical { background: #17120E; width: 12px; margin: 0; }"
                       "QScrollBar::handle:vertical { background: #5A4A35; min-height: 24px; "
                       "border-radius: 4px; margin: 2px; }"
                       "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
                       "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: "
                       "none; }"));
    chat_->setGeometry(MARGIN, CHAT_TOP, MAP_VIEW_WIDTH + MARGIN + PANEL_WIDTH, DEFAULT_CHAT_HEIGHT);

    BuildPanel();

    // Below 1:1 the map stays whole: the window stops there, and the chat log gets what is left.
    const int width = WindowWidthFor(1, 0);
    resize(width, CHAT_TOP + DEFAULT_CHAT_HEIGHT + CHAT_BOTTOM_GAP);
    setMinimumSize(width, kMinimumHeight);

    loop_ = std::make_unique<GameLoop>(client_, display_, *screen_, keyboard_);
    hooks_ = std::make_unique<GameHooks>();
    editors_ = std::make_unique<Editors>(client_, *this);

    // Any button pressed on the map may paint (editor) and then searches the cell.
    screen_->SetPressHandler([this](int x, int y, Qt::MouseButton button, Qt::KeyboardModifiers keys) {
        // A press on the map gives the keys back to the game, from a panel's list too.
        if (isActiveWindow()) setFocus(Qt::MouseFocusReason);
        editors_->PressAt(button, x, y, keys);
        hooks_->PaintAt(button, x, y);
        SearchAt(client_, x, y);
    });
    screen_->SetMoveHandler([this](int x, int y, Qt::MouseButtons buttons) {
        editors_->MoveAt(buttons, x, y);
        hooks_->PaintAt(buttons, x, y);
    });
    screen_->SetReleaseHandler([this](Qt::MouseButton) { editors_->ReleaseAt(); });

    if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
}

GameWindow::~GameWindow() {
    if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
    if (loop_) loop_->Stop();
}

void GameWindow::BuildPanel() {
    panel_ = new SidePanel(client_, this);
    panel_->setGeometry(MARGIN + MAP_VIEW_WIDTH + MARGIN, MARGIN, PANEL_WIDTH, MAP_VIEW_HEIGHT);

    auto* title = new QLabel(kCaptionOnline, panel_);
    title->setObjectName(QStringLiteral("lblName"));
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(
        QStringLiteral("color: #E8C98A; background: transparent; font-weight: bold; font-size: 13pt;"));
    title->setGeometry(kInset, kTitleTop, PANEL_WIDTH - 2 * kInset, kTitleHeight);

    lblHP_ = MakeVitalLabel(QStringLiteral("lblHP"), panel_, 0);
    lblMP_ = MakeVitalLabel(QStringLiteral("lblMP"), panel_, 1);
    lblSP_ = MakeVitalLabel(QStringLiteral("lblSP"), panel_, 2);

    const struct {
        const char* name;
        const char* caption;
    } buttons[] = {{"picInventory", "Inventory"}, {"picSpells", "Spells"}, {"picStats", "Stats"},
                   {"picTrain", "Train"},         {"picTrade", "Trade"},   {"picQuit", "Quit"}};
    int y = kButtonTop;
    for (const auto& b : buttons) {
        auto* button = new PanelButton(QString::fromLatin1(b.name), QString::fromLatin1(b.caption), panel_);
        button->setGeometry(kInset, y, PANEL_WIDTH - 2 * kInset, kButtonHeight);
        y += kButtonStep;
        connect(button, &QAbstractButton::clicked, this, [this, name = QLatin1String(b.name)] {
            if (name == QLatin1String("picInventory"))
                ShowInventory();
            else if (name == QLatin1String("picSpells"))
                SendSpells(client_);
            else if (name == QLatin1String("picStats"))
                SendGetStats(client_);
            else if (name == QLatin1String("picTrain"))
                ShowTraining();
            else if (name == QLatin1String("picTrade"))
                SendTrade(client_);
            else if (name == QLatin1String("picQuit"))
                client_.ExitProgram();
        });
    }

    // Panels that open over the side panel's lower part.
    const QRect lower(kInset, kButtonTop - 6, PANEL_WIDTH - 2 * kInset, MAP_VIEW_HEIGHT - kButtonTop);
    picInv_ = MakeHiddenPanel(QStringLiteral("picInv"), panel_, lower);
    picPlayerSpells_ = MakeHiddenPanel(QStringLiteral("picPlayerSpells"), panel_, lower);
}

void GameWindow::Enter() {
    LayOut();
    if (display_.CreateDisplay()) screen_->SetSource(&display_.BackBuffer());
}

void GameWindow::StartGameLoop() {
    if (!display_.IsCreated()) return;
    activateWindow();
    setFocus(Qt::OtherFocusReason);
    loop_->Start();
}

void GameWindow::ReleaseDisplay() {
    if (loop_) loop_->Stop();
    if (screen_) screen_->SetSource(nullptr);
    display_.ReleaseDisplay();
}

void GameWindow::LayoutChatLog() {
    if (isMinimized()) return;
    const QRect outer = frameGeometry();
    const int height = outer.height() - chat_->y() - 32;
    int width = outer.width() - 8;
    // The map editor's column reaches below the map view: the log ends beside it.
    const MapEditorPanel* column = editors_ ? &editors_->panel() : nullptr;
    if (column && column->isVisibleTo(this)) width = std::min(width, column->x() - MARGIN - chat_->x());
    // A window squeezed below its minimum would give a negative size; the log then just vanishes.
    chat_->resize(std::max(0, width), std::max(0, height));
}

void GameWindow::LayOut() {
    // Resizes reach here from the constructor on, before the editors exist.
    if (isMinimized() || !editors_) return;
    MapEditorPanel& column = editors_->panel();
    ScreenRoom room;
    room.width = width();
    room.outerHeight = frameGeometry().height();
    room.chatMinHeight = chat_->HeightForLines(CHAT_LINES_KEPT);
    room.editorWidth = column.isVisibleTo(this) ? MapEditorPanel::WIDTH : 0;
    room.zoomCap = zoomCap_;
    layout_ = LayOutScreen(room);
    screen_->setGeometry(layout_.map);
    panel_->setGeometry(layout_.panel);
    column.move(layout_.editorTopLeft);
    chat_->move(MARGIN, layout_.chatTop);
    LayoutChatLog();
}

void GameWindow::SetZoomCap(int cap) {
    zoomCap_ = std::max(0, cap);
    LayOut();
}

void GameWindow::AddChatLine(std::string_view cp1252Text, long colourCode) {
    chat_->AddChatLine(cp1252Text, colourCode);
}

void GameWindow::SetVitalText(Vital vital, const QString& text) {
    QLabel* label = vital == Vital::HP ? lblHP_ : vital == Vital::MP ? lblMP_ : lblSP_;
    label->setText(text);
    panel_->update();
}

void GameWindow::CloseMapEditor() {
    editors_->CloseMapEditor();
}

void GameWindow::ShowMapEditorColumn(bool show) {
    MapEditorPanel& column = editors_->panel();
    // The map keeps its zoom: the window widens by the column when it can.
    const int base = WindowWidthFor(layout_.scale, 0);
    const int wide = WindowWidthFor(layout_.scale, MapEditorPanel::WIDTH);
    column.move(layout_.editorTopLeft);
    column.setVisible(show);
    // Measured before the minimum changes: raising it widens the window at once.
    const int before = width();
    setMinimumWidth(WindowWidthFor(1, show ? MapEditorPanel::WIDTH : 0));
    // The column reaches below the map view, beside the chat log.
    setMinimumHeight(show ? std::max(kMinimumHeight, MARGIN + MapEditorPanel::HEIGHT + MARGIN)
                          : kMinimumHeight);
    if (show && before < wide) {
        editorWidening_ = wide - before;
        resize(wide, height());
    } else if (!show && editorWidening_ > 0) {
        // Give back only what opening took; a width the user chose stays.
        resize(std::max(base, width() - editorWidening_), height());
        editorWidening_ = 0;
    }
    LayOut();
}

void GameWindow::InventoryChanged() {
    panel_->update();
    hooks_->InventoryChanged();
}

void GameWindow::ShowInventory() {
    hooks_->ShowInventory();
}

void GameWindow::ShowTraining() {
    hooks_->ShowTraining();
}

void GameWindow::ShowSpells() {
    hooks_->ShowSpells();
}

void GameWindow::ShowTrade(const TradeOffer& offer) {
    hooks_->ShowTrade(offer);
}

void GameWindow::ChangeSound(const SoundSettings& settings, bool keep) {
    client_.state().Sound = settings;
    sound_.Apply(settings);
    // A settings file that cannot be written only means the choice lasts until the program ends.
    if (keep) SaveSoundSettings(client_.settingsPath().toStdString(), settings);
}

void GameWindow::ToggleMute() {
    SoundSettings settings = client_.state().Sound;
    settings.muted = !settings.muted;
    ChangeSound(settings);
    AddChatLine(settings.muted ? kSoundMutedText : kSoundOnText, kInfoColour);
}

void GameWindow::SaveScreenshot() {
    const ScreenshotResult result =
        corvel::SaveScreenshot(screen_->ShownImage(), client_.programFolder(), QDateTime::currentDateTime());
    if (result.saved)
        AddChatLine(ToWire(ScreenshotSavedText(result)), kInfoColour);
    else
        AddChatLine(ToWire(ScreenshotFailedText(result)), static_cast<long>(ColorCode::LightRed));
}

void GameWindow::SetHooks(std::unique_ptr<GameHooks> hooks) {
    hooks_ = hooks ? std::move(hooks) : std::make_unique<GameHooks>();
}

void GameWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    client_.ExitProgram();
}

void GameWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    LayOut();
}

QObject* GameWindow::FirstKeyReceiver() {
    QWidget* focus = QApplication::focusWidget();
    return focus && focus->window() == this ? static_cast<QObject*>(focus) : this;
}

bool GameWindow::InPanel(const QObject* receiver) const {
    for (const QWidget* panel : {picInv_, picPlayerSpells_}) {
        for (const QObject* o = receiver; o; o = o->parent())
            if (o == panel) return true;
    }
    return false;
}

bool GameWindow::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease) return false;
    // A key the focused control leaves alone travels on to its parents; it is
    // handled here once, where it first arrives.
    if (watched != FirstKeyReceiver()) return false;
    const auto& key = static_cast<const QKeyEvent&>(*event);
    // The map editor's controls keep the keys they work with (the tile sheet's arrows...).
    if (type == QEvent::KeyPress && editors_ && editors_->KeepsKey(QApplication::focusWidget(), key))
        return false;
    // The map editor's shortcuts are its own: taken from the game and the chat line alike.
    if (type == QEvent::KeyPress && editors_ && editors_->RunShortcut(key)) return true;
    // Control held for a shortcut must not make the character attack while the editor is open.
    if (type == QEvent::KeyPress && editors_ && editors_->TakesControlKey() &&
        VirtualKeyCode(key.key()) == KEY_CONTROL) {
        setWindowTitle(kCaptionGame);
        return false;
    }
    const bool inPanel = InPanel(watched);
    if (inPanel && PanelKeepsKey(key)) return false;
    if (type == QEvent::KeyPress) {
        OnKeyDown(key);
        OnKeyPress(key);
    } else {
        OnKeyUp(key);
    }
    // The side panels see the arrows too (their list follows them); every other
    // key was the game's alone: Enter picks up rather than pressing a link again.
    return inPanel && !IsArrow(key.key());
}

bool GameWindow::IsArrow(int key) {
    return key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Left || key == Qt::Key_Right;
}

bool GameWindow::PanelKeepsKey(const QKeyEvent& key) const {
    switch (key.key()) {
    case Qt::Key_Escape: // closes the panel
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return true;
    case Qt::Key_Space:
        // Presses the focused link, but only while no chat line is being typed: a
        // blank there would be trimmed away anyway, a blank inside a line is the line's.
        return client_.state().TypedLine.empty();
    default:
        return false;
    }
}

void GameWindow::OnKeyDown(const QKeyEvent& key) {
    setWindowTitle(kCaptionGame);
    UpdateKeyFlags(client_, true, VirtualKeyCode(key.key()));
}

void GameWindow::OnKeyUp(const QKeyEvent& key) {
    // The system repeats a held key as releases and presses; the key is still down.
    if (key.isAutoRepeat()) return;
    UpdateKeyFlags(client_, false, VirtualKeyCode(key.key()));
}

void GameWindow::OnKeyPress(const QKeyEvent& key) {
    // Function keys type nothing; a key held down acts once.
    if (key.key() == MUTE_KEY || key.key() == OPTIONS_KEY || key.key() == SCREENSHOT_KEY) {
        if (key.isAutoRepeat()) return;
        if (key.key() == MUTE_KEY) ToggleMute();
        if (key.key() == OPTIONS_KEY) hooks_->ShowOptions();
        if (key.key() == SCREENSHOT_KEY) SaveScreenshot();
        return;
    }
    const int code = VirtualKeyCode(key.key());
    if (code == KEY_ENTER || code == KEY_BACKSPACE) {
        HandleChatKey(client_, code);
        return;
    }
    for (const QChar c : key.text()) HandleChatKey(client_, c.unicode());
}

} // namespace corvel
