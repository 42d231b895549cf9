#include <QAbstractButton>
#include <QApplication>
#include <QTest>

#include "game/ChatLog.h"
#include "game/GameActions.h"
#include "game/GameLoop.h"
#include "render/MapView.h"
#include "shell/Captions.h"
#include "tests/game/PlayFixture.h"

// Keys and the mouse in the game window: every key reaches the game whichever
// control has the focus; Enter picks up or sends; Control attacks; a click searches.
namespace corvel::test {
namespace {

class Input : public PlayFixture {
protected:
    void SetUp() override {
        PlayFixture::SetUp();
        Feed(Msg({"ingame"}));
        ASSERT_TRUE(window().loop().Running());
        window().loop().Stop(); // passes by hand only
        Sent();
    }
    // Where the system delivers a key typed now.
    QWidget* KeyTarget() {
        QWidget* focus = QApplication::focusWidget();
        return focus ? focus : &window();
    }
    void Type(const char* text) { QTest::keyClicks(KeyTarget(), QLatin1String(text)); }
    void Enter() { QTest::keyClick(KeyTarget(), Qt::Key_Return); }
    void Pass() {
        tc.clock.advance(50);
        window().loop().RunPass();
    }
};

TEST_F(Input, EnterPicksUpOnlyWithNothingTyped) {
    Enter();
    EXPECT_EQ(Sent(), std::vector<std::string>{Wire({"mapgetitem"})});

    tc.clock.advance(1000);
    Type("hi");
    EXPECT_EQ(state().TypedLine, "hi");
    Enter();
    EXPECT_EQ(Sent(), std::vector<std::string>{Wire({"saymsg", "hi"})});
    EXPECT_TRUE(state().TypedLine.empty());

    tc.clock.advance(1000);
    Type("   ");
    Enter();
    EXPECT_EQ(Sent(), std::vector<std::string>{Wire({"mapgetitem"})}) << "blanks count as nothing typed";
    EXPECT_TRUE(state().TypedLine.empty());
}

TEST_F(Input, EnterTwiceWithinAQuarterSecondPicksUpOnce) {
    Enter();
    tc.clock.advance(200);
    Enter();
    tc.clock.advance(50);
    Enter(); // exactly 250 ms after the first: not more than 250
    EXPECT_EQ(Sent().size(), 1u);
    tc.clock.advance(1);
    Enter();
    EXPECT_EQ(Sent().size(), 1u);
}

TEST_F(Input, ControlHeldAttacksAboutOnceASecondNeverTwiceWithinOne) {
    QTest::keyPress(KeyTarget(), Qt::Key_Control);
    ASSERT_TRUE(state().ControlHeld);
    std::vector<std::int64_t> attacks;
    std::int64_t lastTick = own().AttackTick;
    for (int i = 0; i < 70; ++i) { // 3.5 seconds
        Pass();
        if (own().AttackTick != lastTick && own().AttackTick != 0) attacks.push_back(own().AttackTick);
        lastTick = own().AttackTick;
    }
    EXPECT_GE(attacks.size(), 3u);
    EXPECT_LE(attacks.size(), 4u);
    for (std::size_t i = 1; i < attacks.size(); ++i) EXPECT_GT(attacks[i] - attacks[i - 1], 1000);
    EXPECT_EQ(Sent(), std::vector<std::string>(attacks.size(), Wire({"attack"})));

    QTest::keyRelease(KeyTarget(), Qt::Key_Control);
    EXPECT_FALSE(state().ControlHeld);
    for (int i = 0; i < 30; ++i) Pass();
    EXPECT_TRUE(Sent().empty());
}

TEST_F(Input, AClickOnTheMapSearchesItsCellAndOffersItToTheEditor) {
    window().show();
    MapView& screen = window().screen();
    ASSERT_EQ(screen.Scale(), 1);
    QTest::mouseClick(&screen, Qt::LeftButton, {}, QPoint(65, 33));
    QTest::mouseClick(&screen, Qt::RightButton, {}, QPoint(511, 383));
    EXPECT_EQ(Sent(), (std::vector<std::string>{Wire({"search", "2", "1"}), Wire({"search", "15", "11"})}));
    ASSERT_EQ(recorded->paints.size(), 2u);
    EXPECT_EQ(recorded->paints[0], (std::array<int, 3>{Qt::LeftButton, 65, 33}));
    EXPECT_EQ(recorded->paints[1], (std::array<int, 3>{Qt::RightButton, 511, 383}));
    // Searching needs no key and no finished map.
    state().AwaitingMap = true;
    SearchAt(client(), 0, 0);
    SearchAt(client(), 512, 0);
    SearchAt(client(), -1, 5);
    EXPECT_EQ(Sent(), std::vector<std::string>{Wire({"search", "0", "0"})});
}

TEST_F(Input, AClickSearchesTheCellUnderItAtEveryZoom) {
    window().show();
    MapView& screen = window().screen();
    for (int scale = 1; scale <= 3; ++scale) {
        SizeForScale(scale);
        ASSERT_EQ(screen.Scale(), scale);
        ASSERT_EQ(screen.size(), QSize(512 * scale, 384 * scale));
        // The first and the last screen pixel of a cell, and the view's far corner.
        QTest::mouseClick(&screen, Qt::LeftButton, {}, QPoint(2 * 32 * scale, 1 * 32 * scale));
        QTest::mouseClick(&screen, Qt::LeftButton, {}, QPoint(7 * 32 * scale - 1, 10 * 32 * scale - 1));
        QTest::mouseClick(&screen, Qt::LeftButton, {}, QPoint(512 * scale - 1, 384 * scale - 1));
        EXPECT_EQ(Sent(), (std::vector<std::string>{Wire({"search", "2", "1"}), Wire({"search", "6", "9"}),
                                                    Wire({"search", "15", "11"})}))
            << "at " << scale << "x";
        tc.clock.advance(1000);
    }
    // A window made smaller than 1:1 keeps the map whole; the chat log gives way.
    window().resize(300, 200);
    EXPECT_EQ(screen.geometry(), QRect(GameWindow::MARGIN, GameWindow::MARGIN, 512, 384));
    EXPECT_GE(window().chatLog().height(), 0);
    QTest::mouseClick(&screen, Qt::LeftButton, {}, QPoint(511, 383));
    EXPECT_EQ(Sent(), std::vector<std::string>{Wire({"search", "15", "11"})});
}

TEST_F(Input, KeysReachTheGameWhicheverControlHasTheFocus) {
    window().show();
    window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
    // Clicking the chat log leaves typing on the chat line.
    QTest::mouseClick(window().chatLog().viewport(), Qt::LeftButton);
    EXPECT_NE(QApplication::focusWidget(), &window().chatLog());
    Type("ab");
    EXPECT_EQ(state().TypedLine, "ab");

    // A side-panel button reached with Tab still lets the keys through.
    auto* stats = window().findChild<QAbstractButton*>(QStringLiteral("picStats"));
    stats->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), stats);
    Type("cd");
    EXPECT_EQ(state().TypedLine, "abcd");
    QTest::keyPress(stats, Qt::Key_Left);
    EXPECT_TRUE(state().KeyLeftHeld);
    // The button passes the focus on with the arrow; the release arrives where the focus is now.
    QTest::keyRelease(KeyTarget(), Qt::Key_Left);
    EXPECT_FALSE(state().KeyLeftHeld);

    // Every key down writes the caption.
    window().setWindowTitle(QStringLiteral("something else"));
    QTest::keyClick(KeyTarget(), Qt::Key_F5);
    EXPECT_EQ(window().windowTitle(), kCaptionGame);
    EXPECT_EQ(state().TypedLine, "abcd");
    QTest::keyClick(KeyTarget(), Qt::Key_Backspace);
    EXPECT_EQ(state().TypedLine, "abc");
}

TEST_F(Input, TheSidePanelButtonsOpenTheirWindowsOrAsk) {
    window().show();
    for (const char* name : {"picInventory", "picTrain", "picStats", "picTrade"})
        window().findChild<QAbstractButton*>(QLatin1String(name))->click();
    EXPECT_EQ(recorded->inventory, 1);
    EXPECT_EQ(recorded->training, 1);
    EXPECT_EQ(Sent(), (std::vector<std::string>{Wire({"getstats"}), Wire({"trade"})}));
}

} // namespace
} // namespace corvel::test
