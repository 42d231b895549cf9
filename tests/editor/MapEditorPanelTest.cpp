/*
 * Drives the map editor panel as a user would: the fixture opens it by feeding an "editmap"
 * message, then each test clicks controls found by object name, sends mouse events to the map
 * view, types keys where focus lies, and checks the current and staged map, the messages sent and
 * the dialog texts shown. The window, the game state, the editors, the test clock and the scripted
 * dialog answers all come from EditorFixture and are shared within a test. Anything a test sets on
 * the map before "editmap" is part of the opened copy, so the map has to be prepared before the
 * panel is opened.
 */
#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>

#include "editor/MapEditorPanel.h"
#include "editor/MapPainting.h"
#include "game/GameLoop.h"
#include "net/wire/MapFields.h"
#include "render/MapView.h"
#include "tests/editor/EditorFixture.h"

// The map editor's column in the game window, driven as a staff member does:
// opened by the server, painted with the mouse, sent or cancelled.
namespace corvel::test {
namespace {

class MapEditorPanelTest : public EditorFixture {
protected:
    // The window is shown first so the visibility checks below mean something. The map's Up link
    // (17) and the warp on tile (4, 4), with ground 3, type 2 and data 8, 1, 2, are set before
    // "editmap" so the opening copy holds them; the send, clear, paste and warp-hint tests all
    // rely on that tile.
    void SetUp() override {
        EditorFixture::SetUp();
        window().show();
        state().CurrentMap.Up = 17;
        state().CurrentMap.Tile.at(4, 4) = TileRecord{3, 0, 0, 0, 2, 8, 1, 2};
        // The panel is looked up only after the message has opened the editor.
        Feed(Msg({"editmap"}));
        panel = &editors().panel();
    }

    // Finds a control by object name inside the panel; the result can be null, which is why the
    // tests assert before using it.
    template <typename T> T* Control(const char* name) { return Find<T>(panel, name); }

    // A mouse event on the map view, as the window system delivers it.
    void Mouse(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held,
               Qt::KeyboardModifiers keys = Qt::NoModifier) {
        MapView& view = window().screen();
        // The event carries both the view-local point and its global position; sendEvent delivers
        // it at once, so the map has changed by the time this returns.
        QMouseEvent e(type, at, view.mapToGlobal(at), button, held, keys);
        QApplication::sendEvent(&view, &e);
    }
    // The press names the button as both the cause and the held set; the moves name no cause and
    // only the held button, and the release holds nothing, which matches how the window system
    // reports a drag.
    void Drag(Qt::MouseButton button, QPoint from, QPoint to, Qt::KeyboardModifiers keys = Qt::NoModifier) {
        Mouse(QEvent::MouseButtonPress, from, button, button, keys);
        // Sixteen even steps, so a 160-pixel drag from (16, 40) to (176, 40) moves 10 pixels at a
        // time, less than a 32-pixel cell, and passes through every cell between; the last step, i
        // = 16, lands exactly on the end point.
        for (int i = 1; i <= 16; ++i)
            Mouse(QEvent::MouseMove, from + (to - from) * i / 16, Qt::NoButton, button, keys);
        Mouse(QEvent::MouseButtonRelease, to, button, Qt::NoButton, keys);
    }
    // Where the system delivers a key typed now.
    QWidget* KeyTarget() {
        QWidget* focus = QApplication::focusWidget();
        // Falls back to the window when no widget has focus.
        return focus ? focus : &window();
    }
    // The middle of a cell of the map view.
    static QPoint Cell(int x, int y) { return QPoint(x * 32 + 16, y * 32 + 16); }

    MapEditorPanel* panel = nullptr;
};

// Opening sets MapEditing and stages a copy equal to the map as it was.
TEST_F(MapEditorPanelTest, OpensBesideTheSidePanelWithItsStartingChoices) {
    EXPECT_TRUE(state().MapEditing);
    EXPECT_EQ(state().StagedMap, state().CurrentMap);
    EXPECT_TRUE(panel->isVisible());
    // The panel must fit inside the window, which widens to make room for it.
    EXPECT_GE(window().width(), panel->geometry().right());

    EXPECT_TRUE(Control<QRadioButton>("optLayers")->isChecked());
    EXPECT_FALSE(Control<QRadioButton>("optAttribs")->isChecked());
    EXPECT_TRUE(Control<QGroupBox>("fraLayers")->isVisible());
    EXPECT_FALSE(Control<QGroupBox>("fraAttribs")->isVisible());
    EXPECT_TRUE(Control<QRadioButton>("optGround")->isChecked());
    EXPECT_TRUE(Control<QRadioButton>("optBlocked")->isChecked());
    const QScrollBar* scroll = Control<QScrollBar>("scrlPicture");
    EXPECT_EQ(scroll->minimum(), 0);
    // One scroll step per sheet row, over 256 positions.
    EXPECT_EQ(scroll->maximum(), 255);
    EXPECT_EQ(scroll->value(), 0);
    EXPECT_EQ(scroll->singleStep(), 1);
    EXPECT_EQ(scroll->pageStep(), 1);
    EXPECT_EQ(Control<QWidget>("picBack")->size(), QSize(224, 224));
    EXPECT_EQ(Control<QWidget>("picSelect")->size(), QSize(32, 32));
    // Each of these controls must exist and carry an accessible name.
    for (const char* name :
         {"optLayers", "optAttribs", "optGround", "optMask", "optAnim", "optFringe", "cmdClear", "optBlocked",
          "optWarp", "optItem", "optNpcAvoid", "optKey", "optKeyOpen", "cmdClear2", "picBackSelect",
          "cmdProperties", "cmdSend", "cmdCancel"}) {
        const QWidget* w = Control<QWidget>(name);
        ASSERT_TRUE(w) << name;
        EXPECT_FALSE(w->accessibleName().isEmpty()) << name;
    }
    EXPECT_EQ(Control<QAbstractButton>("optAnim")->text(), QStringLiteral("Animation"));
    EXPECT_EQ(Control<QAbstractButton>("optNpcAvoid")->text(), QStringLiteral("Npc Avoid"));

    // Switching mode swaps which of the two group boxes is shown.
    Control<QRadioButton>("optAttribs")->click();
    EXPECT_FALSE(Control<QGroupBox>("fraLayers")->isVisible());
    EXPECT_TRUE(Control<QGroupBox>("fraAttribs")->isVisible());
}

TEST_F(MapEditorPanelTest, ClosingGivesBackTheWidthOpeningTookButKeepsAWidthTheUserChose) {
    editors().CloseMapEditor();
    const int narrow = window().width();
    EXPECT_FALSE(panel->isVisible());

    Feed(Msg({"editmap"}));
    // Opening widens the window, and closing gives back exactly that width.
    EXPECT_GT(window().width(), narrow);
    editors().CloseMapEditor();
    EXPECT_EQ(window().width(), narrow);

    Feed(Msg({"editmap"}));
    // A width the user added while the editor was open (40 pixels here) is kept after closing.
    window().resize(window().width() + 40, window().height());
    editors().CloseMapEditor();
    EXPECT_EQ(window().width(), narrow + 40);
}

TEST_F(MapEditorPanelTest, ACellChosenOnTheScrolledSheetIsPaintedByDraggingAndErasedWithTheRightButton) {
    Control<QScrollBar>("scrlPicture")->setValue(8);
    QWidget* sheet = Control<QWidget>("picBackSelect");
    // A scroll value of 8 moves the sheet up 8 rows of 32 pixels, to y = -256.
    EXPECT_EQ(sheet->y(), -8 * 32);
    // The click point is in sheet coordinates: column 3, row 10; with 7 tiles per row that is tile
    // 10 * 7 + 3 = 73.
    QTest::mouseClick(sheet, Qt::LeftButton, {}, QPoint(3 * 32 + 5, 10 * 32 + 5));
    EXPECT_EQ(PickedTile(editors().mapEditor()), 73);
    // Drains what was sent so far, so the next check sees only the drag's messages.
    Sent();

    // y = 40 lies in row 1, and x from 16 to 176 covers columns 0 to 5.
    Drag(Qt::LeftButton, QPoint(16, 40), QPoint(16 + 5 * 32, 40));
    for (int x = 0; x <= 5; ++x) EXPECT_EQ(state().CurrentMap.Tile.at(x, 1).Ground, 73) << x;
    EXPECT_EQ(state().CurrentMap.Tile.at(6, 1).Ground, 0);
    EXPECT_EQ(Sent(), std::vector<std::string>{Wire({"search", "0", "1"})}) << "the press still searches";

    // The right button erases columns 1 to 3 back to ground 0 and leaves the rest of the stroke.
    Drag(Qt::RightButton, QPoint(16 + 32, 40), QPoint(16 + 3 * 32, 40));
    for (int x = 0; x <= 5; ++x)
        EXPECT_EQ(state().CurrentMap.Tile.at(x, 1).Ground, x >= 1 && x <= 3 ? 0 : 73) << x;

    // Both buttons held change nothing.
    const MapRecord before = state().CurrentMap;
    // A move with both buttons held and no button as the cause.
    Mouse(QEvent::MouseMove, QPoint(300, 300), Qt::NoButton, Qt::LeftButton | Qt::RightButton);
    EXPECT_EQ(state().CurrentMap, before);
}

TEST_F(MapEditorPanelTest, PaintsTheCellUnderThePointerAtEveryZoomWithTheColumnBesideThePanel) {
    Control<QRadioButton>("optGround")->click();
    QTest::mouseClick(Control<QWidget>("picBackSelect"), Qt::LeftButton, {}, QPoint(2 * 32 + 5, 1 * 32 + 5));
    // Column 2 of sheet row 1 is tile 1 * 7 + 2 = 9.
    ASSERT_EQ(PickedTile(editors().mapEditor()), 9);
    const QWidget* side = window().findChild<QWidget*>(QStringLiteral("picGUI"));
    // At each zoom the map view is followed by the side column picGUI and then the panel, each one
    // MARGIN apart.
    for (int scale = 1; scale <= 3; ++scale) {
        SizeForScale(scale, MapEditorPanel::WIDTH);
        ASSERT_EQ(window().screen().Scale(), scale);
        EXPECT_EQ(side->x(), window().screen().geometry().right() + 1 + GameWindow::MARGIN);
        EXPECT_EQ(panel->x(), side->geometry().right() + 1 + GameWindow::MARGIN);
        EXPECT_LE(panel->geometry().right(), window().width());

        // A drag from the last screen pixel of one cell to the first of another, two rows lower per zoom.
        const int row = 3 + 2 * scale;
        // At zoom 2, row = 7, so the drag goes from (191, 450), the last pixel of column 2, to
        // (320, 511), the first pixel of column 5; both ends stay in row 7, so only columns 2 to 5
        // of that row are painted.
        const QPoint from(3 * 32 * scale - 1, row * 32 * scale + scale);
        const QPoint to(5 * 32 * scale, row * 32 * scale + 32 * scale - 1);
        Drag(Qt::LeftButton, from, to);
        for (int x = 0; x < 16; ++x)
            EXPECT_EQ(state().CurrentMap.Tile.at(x, row).Ground, x >= 2 && x <= 5 ? 9 : 0)
                << x << " at " << scale << "x";
        EXPECT_EQ(state().CurrentMap.Tile.at(3, row - 1).Ground, 0);
        EXPECT_EQ(state().CurrentMap.Tile.at(3, row + 1).Ground, 0);
        tc.clock.advance(1000);
    }
}

TEST_F(MapEditorPanelTest, SendUploadsTheEditedMapWholeThenShowsTheMapAsItWas) {
    // The player's map number becomes the message's map field.
    state().Own()->Map = 3;
    const MapRecord original = state().CurrentMap;
    Control<QRadioButton>("optAttribs")->click();
    Control<QRadioButton>("optBlocked")->click();
    // Paints the blocked attribute over the warp at (4, 4).
    QTest::mouseClick(&window().screen(), Qt::LeftButton, {}, QPoint(4 * 32 + 1, 4 * 32 + 1));
    Sent();

    Control<QAbstractButton>("cmdSend")->click();
    const std::vector<std::string> sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    MessageFields f;
    // Drops the message's last character before splitting it into fields.
    f.split(std::string_view(sent[0]).substr(0, sent[0].size() - 1));
    ASSERT_EQ(f.size(), 1u + 1554u + 1u) << "name, 1554 fields, and the empty text after the last separator";
    EXPECT_EQ(f[0], "MAPDATA");
    EXPECT_EQ(f[1], "3");
    EXPECT_EQ(f[2], "Testing Grounds");
    EXPECT_EQ(f[5], "17");
    // Tile (4, 4) starts at field 14 + 8 * 68: a wall over a warp keeps the warp's data.
    const std::size_t tile = 14 + 8 * (4 + 16 * 4);
    EXPECT_EQ(std::vector<std::string_view>({f[tile], f[tile + 4], f[tile + 5], f[tile + 6], f[tile + 7]}),
              (std::vector<std::string_view>{"3", "1", "8", "1", "2"}));

    // Sending puts back the map as it was before editing and closes the editor.
    EXPECT_EQ(state().CurrentMap, original);
    EXPECT_FALSE(state().MapEditing);
    EXPECT_FALSE(panel->isVisible());
}

TEST_F(MapEditorPanelTest, AMapTheServerWouldRefuseIsNotSentAndTheEditorKeepsThePainting) {
    // A warp placed with its dialog cancelled before any warp was confirmed leads to map 0.
    Control<QRadioButton>("optAttribs")->click();
    // The warp dialog is rejected, so the warp placed keeps target map 0.
    const ModalWatch watch = OnNextModal([](QDialog& d) { d.reject(); });
    Control<QRadioButton>("optWarp")->click();
    QTest::mouseClick(&window().screen(), Qt::LeftButton, {}, QPoint(7 * 32 + 3, 2 * 32 + 3));
    const MapRecord painted = state().CurrentMap;
    // Type 2 is the warp attribute.
    ASSERT_EQ(painted.Tile.at(7, 2).Type, 2);
    Sent();

    Control<QAbstractButton>("cmdSend")->click();
    // Each refusal adds one text to the dialog log in order, so the later checks read indices 1
    // and 2.
    EXPECT_EQ(tc.dialogs.texts.value(0),
              QStringLiteral("The map was not sent: the map of the warp at 7, 2 must be from 1 to 1000."));
    // Nothing is sent, and both the editor and the painted map stay.
    EXPECT_TRUE(Sent().empty());
    EXPECT_TRUE(state().MapEditing);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(state().CurrentMap, painted);

    // A boot column off the map, and a map change under way, are refused the same way.
    state().CurrentMap.Tile.at(7, 2).Data1 = 2;
    state().CurrentMap.BootX = 16;
    Control<QAbstractButton>("cmdSend")->click();
    EXPECT_EQ(tc.dialogs.texts.value(1),
              QStringLiteral("The map was not sent: the boot column must be from 0 to 15."));
    state().CurrentMap.BootX = 15;
    state().AwaitingMap = true;
    Control<QAbstractButton>("cmdSend")->click();
    EXPECT_EQ(tc.dialogs.texts.value(2), QStringLiteral("The map was not sent: you are between maps."));
    EXPECT_TRUE(Sent().empty());
    state().AwaitingMap = false;
    // With all three faults put right, the map is sent and editing ends.
    Control<QAbstractButton>("cmdSend")->click();
    EXPECT_EQ(Sent().size(), 1u) << "once mended it goes";
    EXPECT_FALSE(state().MapEditing);
}

TEST_F(MapEditorPanelTest, ClearAsksFirstAndNoChangesNothing) {
    MapRecord& map = state().CurrentMap;
    map.Tile.at(0, 0).Mask = 5;
    Control<QRadioButton>("optMask")->click();
    // The scripted answers are used in order: the first Clear is declined, the second accepted.
    tc.dialogs.answers = {false, true};
    Control<QAbstractButton>("cmdClear")->click();
    EXPECT_EQ(map.Tile.at(0, 0).Mask, 5);
    Control<QAbstractButton>("cmdClear")->click();
    EXPECT_EQ(map.Tile.at(0, 0).Mask, 0);
    // Clearing the mask layer leaves the other layers alone.
    EXPECT_EQ(map.Tile.at(4, 4).Ground, 3) << "other layers stay";

    Control<QRadioButton>("optAttribs")->click();
    tc.dialogs.answers = {true};
    Control<QAbstractButton>("cmdClear2")->click();
    // Clearing attributes resets only the type of (4, 4) from 2 to 0; ground 3 and the data 8, 1,
    // 2 stay.
    EXPECT_EQ(map.Tile.at(4, 4), (TileRecord{3, 0, 0, 0, 0, 8, 1, 2})) << "the data stay";
    EXPECT_EQ(tc.dialogs.texts,
              (QStringList{QStringLiteral("Are you sure you wish to clear the mask layer?"),
                           QStringLiteral("Are you sure you wish to clear the mask layer?"),
                           QStringLiteral("Are you sure you wish to clear the attributes on this map?")}));
}

TEST_F(MapEditorPanelTest, AMapFromTheServerEndsEditingAndClosesTheWarpDialog) {
    Control<QRadioButton>("optAttribs")->click();
    bool warpShown = false;
    // Runs while the warp dialog is modal: it records which dialog opened, then feeds a fresh
    // "mapdata" message from the server.
    const ModalWatch watch = OnNextModal([&](QDialog& d) {
        warpShown = d.objectName() == QStringLiteral("frmMapWarp");
        MapRecord fresh;
        fresh.Name.set("Fresh");
        MessageBuilder m("mapdata");
        m.number(1);
        AppendMapFields(m, fresh);
        Feed(m.build());
    });
    Control<QRadioButton>("optWarp")->click(); // returns once the dialog has closed
    EXPECT_TRUE(warpShown);
    EXPECT_FALSE(state().MapEditing);
    EXPECT_FALSE(panel->isVisible());
    // The incoming map goes to the staged copy, while the current map keeps its old name.
    EXPECT_EQ(state().StagedMap.Name.trimmed(), "Fresh");
    EXPECT_EQ(state().CurrentMap.Name.trimmed(), "Testing Grounds")
        << "no backup put back: the map comes with mapdone";
    // The dialog closed without OK, so no warp target is kept.
    EXPECT_EQ(editors().mapEditor().WarpTargetMap, 0) << "nothing stored";
}

TEST_F(MapEditorPanelTest, ReopeningKeepsTheChoicesTheChosenCellAndTheAttributeData) {
    Control<QRadioButton>("optAttribs")->click();
    // Accepts the warp dialog with target map 25, column 3 and row 4.
    const ModalWatch watch = OnNextModal([](QDialog& d) {
        d.findChild<QLineEdit*>(QStringLiteral("txtMap"))->setText(QStringLiteral("25"));
        d.findChild<QScrollBar*>(QStringLiteral("scrlX"))->setValue(3);
        d.findChild<QScrollBar*>(QStringLiteral("scrlY"))->setValue(4);
        d.findChild<QAbstractButton*>(QStringLiteral("cmdOk"))->click();
    });
    Control<QRadioButton>("optWarp")->click();
    // Set directly, to check that the chosen sheet cell survives closing.
    editors().mapEditor().PickedRow = 2;
    Control<QAbstractButton>("cmdCancel")->click();
    EXPECT_FALSE(panel->isVisible());

    Feed(Msg({"editmap"}));
    EXPECT_TRUE(Control<QRadioButton>("optAttribs")->isChecked());
    EXPECT_TRUE(Control<QRadioButton>("optWarp")->isChecked());
    EXPECT_TRUE(Control<QGroupBox>("fraAttribs")->isVisible());
    EXPECT_EQ(editors().mapEditor().PickedRow, 2);
    // The point (40, 40) is cell (1, 1); it gets a warp (type 2) with the kept data 25, 3, 4 over
    // empty ground.
    QTest::mouseClick(&window().screen(), Qt::LeftButton, {}, QPoint(40, 40));
    EXPECT_EQ(state().CurrentMap.Tile.at(1, 1), (TileRecord{0, 0, 0, 0, 2, 25, 3, 4}));
}

TEST_F(MapEditorPanelTest, RightAndLeftMoveTheWarpDialogsScrollBarsUpAndDown) {
    window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
    Control<QRadioButton>("optAttribs")->click();
    int x = -1, y = -1;
    bool barsHadFocus = false;
    // If the dialog never becomes active it is rejected and x and y stay -1, so the checks below
    // fail rather than hang.
    const ModalWatch watch = OnNextModal([&](QDialog& d) {
        // The window system gives a modal dialog the keyboard; the offscreen one needs telling.
        QApplication::setActiveWindow(&d);
        if (!QTest::qWaitForWindowActive(&d)) return d.reject();
        auto* barX = d.findChild<QScrollBar*>(QStringLiteral("scrlX"));
        auto* barY = d.findChild<QScrollBar*>(QStringLiteral("scrlY"));
        // Tab moves from the map number to the bars, as a keyboard user goes.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        barsHadFocus = barX->hasFocus();
        // Three steps right and one left leave the column bar at 2.
        for (Qt::Key k : {Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Left})
            QTest::keyClick(QApplication::focusWidget(), k);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        barsHadFocus = barsHadFocus && barY->hasFocus();
        // End takes the row bar to its maximum and Left takes it one below, MAP_ROWS - 2.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
        x = barX->value();
        y = barY->value();
        d.findChild<QAbstractButton*>(QStringLiteral("cmdOk"))->click();
    });
    Control<QRadioButton>("optWarp")->click();
    EXPECT_TRUE(barsHadFocus);
    EXPECT_EQ(x, 2);
    EXPECT_EQ(y, MAP_ROWS - 2);
    // OK stores the column chosen on the bar.
    EXPECT_EQ(editors().mapEditor().WarpTargetX, 2);
}

TEST_F(MapEditorPanelTest, UndoAndRedoByButtonAndKeyNeitherAttackNorType) {
    window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
    auto* undo = Control<QAbstractButton>("cmdUndo");
    auto* redo = Control<QAbstractButton>("cmdRedo");
    // Undo is off until there is something to undo.
    EXPECT_FALSE(undo->isEnabled());
    const MapRecord opened = state().CurrentMap;
    editors().mapEditor().PickedColumn = 5;
    // One drag across row 2, columns 0 to 8, painting tile 5 of sheet row 0.
    Drag(Qt::LeftButton, Cell(0, 2), Cell(8, 2));
    const MapRecord painted = state().CurrentMap;
    EXPECT_TRUE(undo->isEnabled());
    Sent();

    // Control is the game's attack key; with the editor open it is the editor's.
    QTest::keyClick(KeyTarget(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(state().CurrentMap, opened) << "the whole stroke is one step";
    EXPECT_TRUE(redo->isEnabled());
    // While the editor is open, Control alone must not set the attack state.
    QTest::keyPress(KeyTarget(), Qt::Key_Control);
    EXPECT_FALSE(state().ControlHeld);
    // Moves the clock on and runs a game loop pass, so any attack would have a chance to be sent.
    tc.clock.advance(1100);
    window().loop().RunPass();
    QTest::keyRelease(KeyTarget(), Qt::Key_Control);
    QTest::keyClick(KeyTarget(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(state().CurrentMap, painted);
    // Control+Shift+Z is checked as a second redo key; with nothing left to redo the map stays.
    QTest::keyClick(KeyTarget(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(state().CurrentMap, painted) << "nothing more to redo";
    undo->click();
    EXPECT_EQ(state().CurrentMap, opened);
    undo->click();
    EXPECT_EQ(state().CurrentMap, opened) << "nothing before the first step";
    // No attack message went out during any of the shortcuts.
    for (const std::string& m : Sent()) EXPECT_EQ(m.find("attack"), std::string::npos);
    EXPECT_TRUE(state().TypedLine.empty()) << "the letters of the shortcuts stay out of the chat line";

    // Closed, Control attacks again.
    Control<QAbstractButton>("cmdCancel")->click();
    // Once the editor is closed, Control goes back to the game.
    QTest::keyPress(KeyTarget(), Qt::Key_Control);
    EXPECT_TRUE(state().ControlHeld);
    QTest::keyRelease(KeyTarget(), Qt::Key_Control);
}

TEST_F(MapEditorPanelTest, ShiftDragFillsARectangleAndTheFillToolFloods) {
    editors().mapEditor().PickedColumn = 6;
    // Shift turns the drag into a rectangle from (1, 1) to (3, 2), filled with tile 6 on release.
    Drag(Qt::LeftButton, Cell(1, 1), Cell(3, 2), Qt::ShiftModifier);
    for (int y = 0; y <= 3; ++y)
        for (int x = 0; x <= 4; ++x)
            EXPECT_EQ(state().CurrentMap.Tile.at(x, y).Ground, x >= 1 && x <= 3 && y >= 1 && y <= 2 ? 6 : 0)
                << x << "," << y;
    EXPECT_FALSE(state().MapEditorView.outline) << "the outline goes with the release";

    Control<QRadioButton>("optFill")->click();
    editors().mapEditor().PickedColumn = 2;
    // The fill starts on tile 6 and spreads only through tile 6, so the whole rectangle becomes
    // tile 2, the empty cells stay 0 and tile 3 at (4, 4) stays.
    QTest::mouseClick(&window().screen(), Qt::LeftButton, {}, Cell(2, 1));
    EXPECT_EQ(state().CurrentMap.Tile.at(3, 2).Ground, 2) << "the rectangle, filled";
    EXPECT_EQ(state().CurrentMap.Tile.at(0, 0).Ground, 0);
    EXPECT_EQ(state().CurrentMap.Tile.at(4, 4).Ground, 3) << "another tile stops the fill";
}

TEST_F(MapEditorPanelTest, ARegionCopiedOnOneOpeningIsPastedOnTheNext) {
    EXPECT_FALSE(Control<QAbstractButton>("cmdCopy")->isEnabled());
    EXPECT_FALSE(Control<QAbstractButton>("cmdPaste")->isEnabled());
    Control<QRadioButton>("optSelect")->click();
    // Marks cells (4, 4) and (5, 4); the second of these is empty.
    Drag(Qt::LeftButton, Cell(4, 4), Cell(5, 4));
    EXPECT_EQ(state().MapEditorView.marked, (CellRect{4, 4, 5, 4}));
    Control<QAbstractButton>("cmdCopy")->click();
    EXPECT_TRUE(Control<QAbstractButton>("cmdPaste")->isEnabled());
    Control<QAbstractButton>("cmdCancel")->click();

    // A different map name shows that the clipboard survives opening another map.
    state().CurrentMap.Name.set("Elsewhere");
    Feed(Msg({"editmap"}));
    EXPECT_FALSE(state().MapEditorView.marked) << "a new opening marks nothing";
    Control<QAbstractButton>("cmdPaste")->click();
    // While pasting, none of the tool choices is checked.
    EXPECT_FALSE(Control<QRadioButton>("optSelect")->isChecked()) << "pasting: no tool marked";
    Mouse(QEvent::MouseMove, Cell(15, 0), Qt::NoButton, Qt::NoButton);
    // Over (15, 0) the two-cell outline is cut to the one cell left on the map.
    EXPECT_EQ(state().MapEditorView.outline, (CellRect{15, 0, 15, 0}));
    QTest::mouseClick(&window().screen(), Qt::LeftButton, {}, Cell(15, 0));
    // Only the copy's first cell, the warp from (4, 4), fits; the second falls off the right edge.
    EXPECT_EQ(state().CurrentMap.Tile.at(15, 0), (TileRecord{3, 0, 0, 0, 2, 8, 1, 2}))
        << "clipped to the map";
    QTest::mouseClick(&window().screen(), Qt::RightButton, {}, Cell(0, 0));
    EXPECT_TRUE(Control<QRadioButton>("optPaint")->isChecked()) << "the right button ends pasting";
}

TEST_F(MapEditorPanelTest, ThePickerTheViewTogglesAndTheWarpHint) {
    state().CurrentMap.Tile.at(2, 3) = TileRecord{4, 0, 0, 17, 0, 0, 0, 0};
    Control<QRadioButton>("optAttribs")->click();
    Control<QRadioButton>("optPick")->click();
    // (2, 3) has fringe 17 over ground 4, so the uppermost layer wins: the picker selects fringe
    // and tile 17, then goes back to layers and painting.
    QTest::mouseClick(&window().screen(), Qt::LeftButton, {}, Cell(2, 3));
    EXPECT_EQ(PickedTile(editors().mapEditor()), 17);
    EXPECT_TRUE(Control<QRadioButton>("optFringe")->isChecked());
    EXPECT_TRUE(Control<QRadioButton>("optLayers")->isChecked());
    EXPECT_TRUE(Control<QRadioButton>("optPaint")->isChecked());
    EXPECT_EQ(Control<QLabel>("lblTileNumber")->text(), QStringLiteral("17"));

    Control<QCheckBox>("chkGrid")->click();
    Control<QCheckBox>("chkMask")->click();
    EXPECT_TRUE(state().MapEditorView.grid);
    // Unticking chkMask hides the mask layer in the view.
    EXPECT_FALSE(state().MapEditorView.shows(MapLayer::Mask));
    // For these controls the accessible name equals the visible text.
    for (const char* name : {"optPaint", "optFill", "optPick", "optSelect", "cmdUndo", "cmdRedo", "cmdCopy",
                             "cmdPaste", "chkGrid", "chkGround", "chkMask", "chkAnim", "chkFringe"}) {
        auto* w = Control<QAbstractButton>(name);
        ASSERT_TRUE(w) << name;
        EXPECT_EQ(w->accessibleName(), w->text()) << name;
    }

    Mouse(QEvent::MouseMove, Cell(4, 4), Qt::NoButton, Qt::NoButton);
    // The hint over a warp reads its data 8, 1, 2 as map, column and row.
    EXPECT_EQ(window().screen().toolTip(), QStringLiteral("Warp to map 8, column 1, row 2"));
    Mouse(QEvent::MouseMove, Cell(5, 4), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(window().screen().toolTip(), QStringLiteral("Left button: place    Right button: erase"));
}

TEST_F(MapEditorPanelTest, TheTileSheetTakesArrowKeysWithoutMovingThePlayer) {
    window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
    QWidget* picker = Control<QWidget>("picBack");
    picker->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(picker->hasFocus());
    // With the sheet focused, the arrows move the chosen cell and do not set the player's movement
    // keys.
    QTest::keyClick(picker, Qt::Key_Right);
    QTest::keyClick(picker, Qt::Key_Down);
    EXPECT_EQ(editors().mapEditor().PickedColumn, 1);
    EXPECT_EQ(editors().mapEditor().PickedRow, 1);
    EXPECT_FALSE(state().KeyRightHeld);
    EXPECT_FALSE(state().KeyDownHeld);
    // The test sheet has 7 rows: the keyboard stays on it, and the view follows.
    for (int i = 0; i < 20; ++i) QTest::keyClick(picker, Qt::Key_Down);
    EXPECT_EQ(editors().mapEditor().PickedRow, 6);
    QTest::keyClick(picker, Qt::Key_End);
    // End goes to the last column, so the tile is 6 * 7 + 6 = 48.
    EXPECT_EQ(PickedTile(editors().mapEditor()), 6 * 7 + 6);

    // A click on the map gives the keys back to the game.
    QTest::mouseClick(&window().screen(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(picker->hasFocus());
}

} // namespace
} // namespace corvel::test
