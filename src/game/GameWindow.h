#pragma once

#include <QWidget>
#include <memory>
#include <string_view>

#include "game/GameHooks.h"
#include "game/ScreenLayout.h"
#include "model/SoundSettings.h"
#include "platform/ExitService.h"
#include "platform/Keyboard.h"
#include "render/Display.h"
#include "sound/GameSound.h"

class QLabel;

namespace corvel {

class Client;
class ChatLog;
class Editors;
class GameLoop;
class MapView;

enum class Vital { HP, MP, SP };

// The game window "frmCorvel": the map view, the chat log below it, the side
// panel with the title, the vitals and the buttons, and the (hidden) inventory,
// spell and map editor panels. It owns what the game needs while it runs: the
// display, the game loop, the keyboard watch and the sound. Three keys no text
// uses work here: F9 mutes or unmutes the sound, F10 opens the sound options,
// F12 saves a picture of the map view.
class GameWindow final : public QWidget {
    Q_OBJECT
public:
    static constexpr int MARGIN = SCREEN_MARGIN;
    static constexpr int PANEL_WIDTH = SIDE_PANEL_WIDTH;
    // Where the chat log starts below the map at its smallest (1:1).
    static constexpr int CHAT_TOP = SCREEN_MARGIN + MAP_VIEW_HEIGHT + SCREEN_MARGIN;
    static constexpr int DEFAULT_CHAT_HEIGHT = 156;
    static constexpr int MUTE_KEY = Qt::Key_F9;
    static constexpr int OPTIONS_KEY = Qt::Key_F10;
    static constexpr int SCREENSHOT_KEY = Qt::Key_F12;

    explicit GameWindow(Client& client);
    ~GameWindow() override;

    // The hand-over from the front end, once the window shows: lay out the
    // chat log and create the display. The game loop starts separately.
    void Enter();
    // Gives the keys to the game and starts the passes; nothing happens when
    // the display could not be made (the program is ending then).
    void StartGameLoop();
    // Stops the loop and releases the display; harmless when never created.
    void ReleaseDisplay();

    // Sizes the chat log to the window: window height less its top less 32,
    // window width less 8 (outer window size). Does nothing while minimised.
    void LayoutChatLog();
    // Places the map view at the largest whole zoom the window holds (see
    // ScreenLayout), the panels beside it and the chat log below, then sizes the log.
    void LayOut();
    // The largest zoom the map view may take; 0 for as large as fits.
    void SetZoomCap(int cap);
    const ScreenLayout& layout() const { return layout_; }
    void AddChatLine(std::string_view cp1252Text, long colourCode);
    // Shows a vital's percentage text in lblHP, lblMP or lblSP.
    void SetVitalText(Vital vital, const QString& text);
    // Closes the map editor's panel and its warp and map properties dialogs.
    void CloseMapEditor();
    // Opens or closes the map editor's column beside the side panel; the
    // window grows by the column while it is open.
    void ShowMapEditorColumn(bool show);
    // The own inventory or worn equipment changed.
    void InventoryChanged();
    // The inventory panel, freshly listed ("/inv", the Inventory button).
    void ShowInventory();
    // The training window, modal ("/train", the Train button).
    void ShowTraining();
    // The spell list arrived: the spell panel, filled.
    void ShowSpells();
    // A shop's offers arrived: the trade window, modal.
    void ShowTrade(const TradeOffer& offer);
    // New sound settings: kept in the client state, heard at once and, unless
    // they are only being tried out (a volume being dragged), kept in the settings file.
    void ChangeSound(const SoundSettings& settings, bool keep = true);
    // F9: mutes or unmutes, and says so in the chat.
    void ToggleMute();
    // F12: saves the map view as it is shown and says in the chat where it went.
    void SaveScreenshot();
    // The panels over the side panel's lower part, for the in-game windows to fill.
    QWidget& inventoryPanel() { return *picInv_; }
    QWidget& spellPanel() { return *picPlayerSpells_; }

    // What the in-game windows and the map editor do for this window; see GameHooks.
    void SetHooks(std::unique_ptr<GameHooks> hooks);
    GameHooks& hooks() { return *hooks_; }

    // The map editor, the index of definitions and the definition editors.
    Editors& editors() { return *editors_; }
    ChatLog& chatLog() { return *chat_; }
    MapView& screen() { return *screen_; }
    Display& display() { return display_; }
    GameLoop& loop() { return *loop_; }
    Keyboard& keyboard() { return keyboard_; }
    Music& music() { return sound_.music(); }
    GameSound& sound() { return sound_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // Every key typed while this window is active comes here first, whichever
    // of its controls has the focus (and then goes on to that control).
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The display ends the program through the client, so the display is released first.
    class ClientExit final : public ExitService {
    public:
        explicit ClientExit(Client& client) : client_(client) {}
        void Exit() override;

    private:
        Client& client_;
    };

    void BuildPanel();
    // The game window's three key events.
    void OnKeyDown(const QKeyEvent& key);
    void OnKeyUp(const QKeyEvent& key);
    void OnKeyPress(const QKeyEvent& key);
    // Where a key typed now arrives first, if it arrives in this window.
    QObject* FirstKeyReceiver();
    // Whether a receiver is a control of a panel over the side panel (a list, its buttons).
    bool InPanel(const QObject* receiver) const;
    // The keys a side panel's control keeps from the game: Esc, Tab, and Space
    // on an empty chat line. Every other key reaches the game from a panel too.
    bool PanelKeepsKey(const QKeyEvent& key) const;
    static bool IsArrow(int key);

    Client& client_;
    ClientExit exit_;
    Display display_;
    Keyboard keyboard_;
    GameSound sound_;
    MapView* screen_ = nullptr;
    ChatLog* chat_ = nullptr;
    QWidget* panel_ = nullptr;
    QLabel* lblHP_ = nullptr;
    QLabel* lblMP_ = nullptr;
    QLabel* lblSP_ = nullptr;
    QWidget* picInv_ = nullptr;
    QWidget* picPlayerSpells_ = nullptr;
    std::unique_ptr<GameLoop> loop_;
    std::unique_ptr<GameHooks> hooks_;
    std::unique_ptr<Editors> editors_;
    int editorWidening_ = 0; // what opening the map editor's column added to the width
    int zoomCap_ = 0;
    ScreenLayout layout_;
};

} // namespace corvel
