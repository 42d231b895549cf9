#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QKeyEvent>
#include <QTest>
#include <QThread>
#include <QTimer>

#include "game/GameLoop.h"
#include "game/Walking.h"
#include "render/Display.h"
#include "render/Sky.h"
#include "shell/StatusWindow.h"
#include "tests/game/GameFixture.h"

namespace corvel::test {
namespace {

// A game entered against a scripted server, passes run by hand with a manual clock.
class GameLoopTest : public GameFixture {
protected:
    void SetUp() override {
        WriteSheets();
        tc.pointAt(server.port());
        tc.start();
        state().OwnSlot = kOwn;
        ASSERT_TRUE(client().connection().OpenConnection());
        Feed(Msg({"playerdata", "1", "Bob", "0", "1", "3", "3", "1", "0", "0"}));
        Feed(Msg({"ingame"}));
        ASSERT_TRUE(loop().Running());
    }
    GameLoop& loop() { return window().loop(); }
    void Passes(int n, int msEach = 50) {
        for (int i = 0; i < n; ++i) {
            tc.clock.advance(msEach);
            loop().RunPass();
        }
    }
    ScriptedServer server;
};

// The map is on screen as soon as the handler that entered the game has
// returned, not a whole slice later; a loop stopped before then runs no pass.
TEST_F(GameLoopTest, TheFirstPassRunsRightAfterTheInGameHandler) {
    EXPECT_EQ(loop().PassCount(), 0) << "not inside the handler";
    QCoreApplication::processEvents();
    EXPECT_GE(loop().PassCount(), 1);
}

TEST_F(GameLoopTest, ALoopStoppedBeforeItsFirstPassRunsNone) {
    loop().Stop();
    QCoreApplication::processEvents();
    EXPECT_EQ(loop().PassCount(), 0);
}

TEST_F(GameLoopTest, AWalkingStepTakesEightPassesARunningStepFour) {
    for (int moving : {1, 2}) {
        Feed(NumMsg("playermove", {2, 4, 4, 3, moving}));
        PlayerRecord& p = state().Players[2];
        p.Name.set("Ann");
        int passes = 0;
        while (p.Moving != 0 && passes < 20) {
            Passes(1);
            ++passes;
        }
        EXPECT_EQ(passes, moving == 1 ? 8 : 4);
        EXPECT_EQ(p.XOffset, 0);
    }
}

TEST_F(GameLoopTest, OffsetsStayBoundedWhenTheDirectionChangesMidStep) {
    std::int16_t x = -32, y = 0;
    std::uint8_t moving = 1;
    AdvanceOffsets(WALK_STEP_PIXELS, x, y, moving);
    ASSERT_EQ(x, -28);
    // The server turns the walker up halfway: the step still ends, nothing runs away.
    for (int i = 0; i < 20 && moving != 0; ++i) AdvanceOffsets(RUN_STEP_PIXELS, x, y, moving);
    EXPECT_EQ(moving, 0);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);

    // Through the loop: an NPC turned by hand mid-step.
    state().CurrentMap.Npc[1] = 3;
    Feed(NumMsg("spawnnpc", {1, 3, 5, 5, 0}));
    Feed(NumMsg("npcmove", {1, 5, 4, 0, 1}));
    Passes(2);
    state().MapNpcs[1].Dir = 3;
    Passes(10);
    EXPECT_EQ(state().MapNpcs[1].YOffset, 0);
    EXPECT_EQ(state().MapNpcs[1].XOffset, 0);
    EXPECT_EQ(state().MapNpcs[1].Moving, 0);
}

TEST_F(GameLoopTest, AnimationPhaseAndFrameCount) {
    EXPECT_EQ(loop().GameFps(), 0);
    Passes(1, 100); // the first pass changes the phase
    const int phase = loop().AnimPhase();
    Passes(2, 100);
    EXPECT_EQ(loop().AnimPhase(), phase) << "not more than 250 ms since the last change";
    Passes(1, 100);
    EXPECT_NE(loop().AnimPhase(), phase);
    EXPECT_EQ(loop().GameFps(), 0) << "no measuring window closed yet";
    // The second full window holds 20 passes of 50 ms; the pass that closes a window is not counted.
    Passes(50, 50);
    EXPECT_EQ(loop().GameFps(), 20);
}

TEST_F(GameLoopTest, AttackPosesEndASecondAfterTheAttack) {
    Feed(Msg({"playerdata", "2", "Ann", "0", "1", "5", "5", "1", "0", "0"}));
    Feed(NumMsg("attack", {2}));
    Passes(1, 600);
    EXPECT_EQ(state().Players[2].AttackPose, 1);
    Passes(1, 500);
    EXPECT_EQ(state().Players[2].AttackPose, 0);
    EXPECT_EQ(state().Players[2].AttackTick, 0);
}

TEST_F(GameLoopTest, ReleaseCheckClearsKeysTheKeyboardNoLongerHolds) {
    Keyboard& keys = window().keyboard();
    keys.NotePress(Qt::Key_Left);
    keys.NotePress(Qt::Key_Shift);
    state().KeyLeftHeld = true;
    state().ShiftHeld = true;
    state().ControlHeld = true;
    Passes(1);
    EXPECT_TRUE(state().KeyLeftHeld);
    EXPECT_TRUE(state().ShiftHeld);
    EXPECT_FALSE(state().ControlHeld);
    // The key went up while another application had the focus: it is forgotten on leaving.
    QEvent deactivate(QEvent::ApplicationDeactivate);
    QApplication::sendEvent(qApp, &deactivate);
    Passes(1);
    EXPECT_FALSE(state().KeyLeftHeld);
    EXPECT_FALSE(state().ShiftHeld);
}

TEST_F(GameLoopTest, KeyboardFollowsPressesAndReleasesAnywhereInTheApplication) {
    Keyboard& keys = window().keyboard();
    QWidget* anywhere = window().findChild<QWidget*>(QStringLiteral("picGUI"));
    QTest::keyPress(anywhere, Qt::Key_Up);
    EXPECT_TRUE(keys.IsDown(Qt::Key_Up));
    // Auto-repeat sends releases while the key stays down.
    QKeyEvent repeatRelease(QEvent::KeyRelease, Qt::Key_Up, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(anywhere, &repeatRelease);
    EXPECT_TRUE(keys.IsDown(Qt::Key_Up));
    QTest::keyRelease(anywhere, Qt::Key_Up);
    EXPECT_FALSE(keys.IsDown(Qt::Key_Up));
}

TEST_F(GameLoopTest, AStillGameShowsItsFrameOnceWhileRainShowsEveryPass) {
    for (int i = 0; i < MAP_TILE_COUNT; ++i) state().CurrentMap.Tile.byIndex(i).Anim = 0;
    state().CurrentMap.Right = 2; // outdoors, under the sky
    Passes(1);
    const std::int64_t shown = loop().FramesShown();
    Passes(12);
    EXPECT_EQ(loop().FramesShown(), shown) << "nothing moved";

    Feed(Msg({"playerdata", "2", "Ann", "0", "1", "5", "5", "1", "0", "0"}));
    Passes(3);
    EXPECT_EQ(loop().FramesShown(), shown + 1) << "someone arrived";

    Feed(NumMsg("weather", {WEATHER_RAIN}));
    Passes(5);
    EXPECT_EQ(loop().FramesShown(), shown + 6) << "rain falls on every pass";
}

TEST_F(GameLoopTest, PassesDrawTheMapAndStandStillWhileAModalWindowIsOpen) {
    Feed(Msg({"playerdata", "2", "Ann", "0", "1", "5", "5", "1", "0", "0"}));
    Passes(1);
    const QImage& frame = window().display().BackBuffer();
    EXPECT_EQ(frame.pixelColor(10, 10), QColor(90, 120, 60)) << "ground tile";

    Feed(NumMsg("playermove", {2, 5, 6, 1, 1}));
    const std::int64_t before = loop().PassCount();
    QDialog modal(&window());
    // Looked at while the window is still open: once it closes, a tick that was due in
    // the same turn of a busy machine's event loop may run a pass before exec() returns.
    std::int64_t passesWhileOpen = -1;
    int offsetWhileOpen = 0;
    QTimer::singleShot(180, &modal, [&] {
        passesWhileOpen = loop().PassCount();
        offsetWhileOpen = state().Players[2].YOffset;
        modal.accept();
    });
    modal.exec();
    EXPECT_EQ(passesWhileOpen, before) << "no pass while the modal window was open";
    EXPECT_EQ(offsetWhileOpen, -32);
    EXPECT_TRUE(WaitFor([&] { return loop().PassCount() > before; }, 1000));
}

TEST_F(GameLoopTest, NoPassRunsInsideAHandlerThatSends) {
    std::int64_t passesBefore = -1, passesAfter = -1;
    client().dispatcher().on("zzsend", [&](const MessageFields&) {
        passesBefore = loop().PassCount();
        // The next pass is overdue by the time the handler sends and yields.
        QThread::msleep(2 * GameLoop::FRAME_TIME_MS);
        client().Send(MessageBuilder("zzping"));
        client().Send(MessageBuilder("zzping"));
        passesAfter = loop().PassCount();
    });
    Feed(Msg({"zzsend"}));
    EXPECT_GE(passesBefore, 0);
    EXPECT_EQ(passesAfter, passesBefore);
    // The pass that came due runs as soon as the handler is done.
    EXPECT_TRUE(WaitFor([&] { return loop().PassCount() > passesBefore; }, 1000));

    // Keys handled by the window send too (Enter picks up): no pass inside them either.
    state().AwaitingMap = false;
    const std::int64_t before = loop().PassCount();
    QThread::msleep(2 * GameLoop::FRAME_TIME_MS);
    QTest::keyClick(&window(), Qt::Key_Return);
    EXPECT_EQ(loop().PassCount(), before);
    ASSERT_TRUE(
        WaitFor([&] { return !server.received().empty() && server.received().back()[0] == "mapgetitem"; }));
}

TEST_F(GameLoopTest, LostConnectionEndsTheGameAfterThePassWithoutAMessageBox) {
    server.disconnectClient();
    ASSERT_TRUE(WaitFor([&] { return !client().SocketConnected(); }));
    ASSERT_TRUE(WaitFor([&] { return tc.exit.calls > 0; }, 1000));
    EXPECT_FALSE(state().GameActive);
    EXPECT_FALSE(window().isVisible());
    EXPECT_TRUE(client().statusWindow().isVisible());
    EXPECT_EQ(client().statusWindow().status(), QStringLiteral("Destroying game data..."));
    EXPECT_TRUE(tc.dialogs.texts.isEmpty());
    EXPECT_FALSE(loop().Running());
    EXPECT_FALSE(window().display().IsCreated());
}

} // namespace
} // namespace corvel::test
