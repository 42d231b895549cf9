/*
 * Drives the in-game spell panel through its real widgets. A button click sends a "spells"
 * request, and a fed "spells" reply fills a twenty-line list and shows the panel. The cast button
 * turns the selected row into a "cast" message. Tests advance the fixture's clock by hand to step
 * past the one-second cast limit, and read the chat log for refusal lines. Malformed spell lists
 * are fed to check that neither the panel nor the stored spells change.
 */
#include <QAbstractButton>
#include <QTest>

#include "game/ChatLog.h"
#include "game/Movement.h"
#include "tests/windows/WindowsFixture.h"

// The spell panel: the list the server sends, and casting from it.
namespace corvel::test {
namespace {

class Spells : public WindowsFixture {
protected:
    void SetUp() override {
        WindowsFixture::SetUp();
        // Spell number 4 gets a name, so a list that names 4 shows "2: Fireball" in its second
        // row.
        state().Spells[4].Name.set("Fireball");
    }
    QListWidget& list() { return *InGame<QListWidget>("lstSpells"); }
    void Cast() { InGame<QAbstractButton>("lblCast")->click(); }
    QString LastChat() {
        ChatLog& log = window().chatLog();
        // Gives an empty string when the log has no lines, so a check made before any chat never
        // asks for line -1.
        return log.LineCount() ? log.LineText(log.LineCount() - 1) : QString();
    }
    // Twenty slot fields follow the tag, and only the second holds slot2. Every other slot is 0,
    // which the panel shows as a free slot.
    void FeedSpells(std::string_view slot2) {
        Feed(Msg({"spells", "0", slot2, "0", "0", "0", "0", "0", "0", "0", "0",
                  "0",      "0", "0",   "0", "0", "0", "0", "0", "0", "0"}));
    }
};

TEST_F(Spells, TheButtonAsksAndTheAnswerFillsAndShowsThePanel) {
    InGame<QAbstractButton>("picSpells")->click();
    EXPECT_EQ(Sent(), std::vector<std::string>{Wire({"spells"})});
    ASSERT_FALSE(InGame("picPlayerSpells")->isVisible());

    FeedSpells("4");
    EXPECT_TRUE(InGame("picPlayerSpells")->isVisible());
    // Rows are labelled from one, so row index 1 reads "2:".
    QStringList expected(20, QStringLiteral("<free spells slot>"));
    expected[1] = QStringLiteral("2: Fireball");
    EXPECT_EQ(Lines(list()), expected);
    EXPECT_EQ(list().currentRow(), 0);
    // The slot number matches the label: list row 1 is stored in Spell[2].
    EXPECT_EQ(own().Spell[2], 4);

    InGame<QAbstractButton>("lblSpellsCancel")->click();
    EXPECT_FALSE(InGame("picPlayerSpells")->isVisible());
}

TEST_F(Spells, CastAsksOnceASecondAndHoldsTheCharacterStill) {
    FeedSpells("4");
    Cast(); // line 1: a free slot
    EXPECT_EQ(LastChat(), QStringLiteral("No spell here."));
    // The refusal is written in red.
    EXPECT_EQ(window().chatLog().LineColour(window().chatLog().LineCount() - 1), QColor(255, 0, 0));

    list().setCurrentRow(1);
    // The clock moves well past the one-second limit before the real cast.
    tc.clock.advance(2000);
    const int chatLines = window().chatLog().LineCount();
    Cast();
    EXPECT_EQ(Sent(), std::vector<std::string>{Wire({"cast", "2"})});
    EXPECT_EQ(own().AttackPose, 1);
    EXPECT_EQ(own().AttackTick, tc.clock.NowMs());
    EXPECT_EQ(own().CastLock, 1);

    // At exactly 1000 ms after the cast, the limit still holds.
    tc.clock.advance(1000);
    Cast(); // within the second: nothing, silently
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(window().chatLog().LineCount(), chatLines);

    state().KeyRightHeld = true;
    EXPECT_FALSE(MoveAllowed(client())) << "no step within a second of the cast";
    // At 1001 ms the step is allowed, and CastLock reads 0 afterwards.
    tc.clock.advance(1);
    EXPECT_TRUE(MoveAllowed(client()));
    EXPECT_EQ(own().CastLock, 0);

    // Walking is refused with a chat line and no message, even though the time limit has passed.
    own().Moving = 1;
    Cast();
    EXPECT_EQ(LastChat(), QStringLiteral("Cannot cast while walking!"));
    EXPECT_TRUE(Sent().empty());
}

TEST_F(Spells, ThePanelIsUsableByKeyboard) {
    FeedSpells("4");
    ASSERT_EQ(window().focusWidget(), &list());
    QTest::keyPress(&list(), Qt::Key_Down);
    // Arrow keys still set the walking key state while the list has the focus.
    EXPECT_TRUE(state().KeyDownHeld) << "the arrow walks with the spell list open";
    QTest::keyRelease(&list(), Qt::Key_Down);
    QTest::keyClick(&list(), Qt::Key_Tab);
    ASSERT_EQ(window().focusWidget()->objectName(), QStringLiteral("lblCast"));
    // Time is advanced before the keyboard cast, as in the casting test, so the cast goes out.
    tc.clock.advance(2000);
    QTest::keyClick(window().focusWidget(), Qt::Key_Space);
    EXPECT_EQ(Sent(), std::vector<std::string>{Wire({"cast", "2"})});
    // Each button's accessible name must match its visible text.
    for (const char* name : {"lblCast", "lblSpellsCancel"})
        EXPECT_EQ(InGame<QAbstractButton>(name)->accessibleName(), InGame<QAbstractButton>(name)->text());
    EXPECT_EQ(list().accessibleName(), QStringLiteral("Spells"));
    QTest::keyClick(window().focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(InGame("picPlayerSpells")->isVisible());
}

TEST_F(Spells, AListWithANumberBeyondTheTableOrAMissingSlotIsIgnored) {
    // A known value in slot 1 shows whether a rejected list wrote anything.
    own().Spell[1] = 9;
    // 256 and -1 lie outside the spell table, and the third message carries three slots instead of
    // twenty.
    for (const std::string& bad : {Msg({"spells", "256", "0", "0", "0", "0", "0", "0", "0", "0", "0",
                                        "0",      "0",   "0", "0", "0", "0", "0", "0", "0", "0"}),
                                   Msg({"spells", "-1", "0", "0", "0", "0", "0", "0", "0", "0", "0",
                                        "0",      "0",  "0", "0", "0", "0", "0", "0", "0", "0"}),
                                   Msg({"spells", "4", "0", "0"})}) {
        Feed(bad);
        EXPECT_FALSE(InGame("picPlayerSpells")->isVisible());
        EXPECT_EQ(own().Spell[1], 9);
    }
}

} // namespace
} // namespace corvel::test
