/*
 * Drives the inventory panel and the drop-amount dialog through their widgets, as a player would,
 * on top of WindowsFixture. Most tests first fill the list by feeding server messages such as
 * playerinv through Feed. They then click named controls or send keys, and finally check the list
 * text, the focused widget and the wire messages returned by Sent(). Dialog checks are set up with
 * WhenModal before the click that opens the dialog, because the callback runs while that click is
 * still blocked inside the dialog.
 */
#include <QAbstractButton>
#include <QLabel>
#include <QTest>

#include "tests/windows/WindowsFixture.h"

// The inventory panel and the drop window, through their controls.
namespace corvel::test {
namespace {

class Inventory : public WindowsFixture {
protected:
    void SetUp() override {
        WindowsFixture::SetUp();
        // Items 1 and 7 defined here are the item numbers that GiveInventory and NumMsg use below,
        // so lines read "Sword" or "Gold (n)".
        DefineItem(1, "Gold", ItemType::Currency);
        DefineItem(7, "Sword", ItemType::Weapon);
    }
    // Row n-1 of lstInv shows slot n.
    QListWidget& list() { return *InGame<QListWidget>("lstInv"); }
    void Click(const char* name) { InGame<QAbstractButton>(name)->click(); }
    // Slots are 1-based and rows 0-based, so Select(3) makes row 2 current.
    void Select(long slot) { list().setCurrentRow(static_cast<int>(slot - 1)); }
    // The whole inventory in one "playerinv": slot, item, amount.
    void GiveInventory(std::initializer_list<std::array<long, 3>> entries) {
        // One name field plus three fields for each of 50 slots gives 1 + 3*50 = 151; slots not
        // listed keep "0" in every field.
        std::vector<std::string> f(151, "0");
        f[0] = "playerinv";
        for (const auto& s : entries) {
            // Slot s owns field 3s-2 for the item and 3s-1 for the amount, while field 3s stays
            // "0"; slot 3 writes indices 7 and 8, slot 50 writes 148 and 149.
            f[static_cast<std::size_t>(3 * s[0] - 2)] = std::to_string(s[1]);
            f[static_cast<std::size_t>(3 * s[0] - 1)] = std::to_string(s[2]);
        }
        std::string bytes;
        // Every field, the last one included, is followed by FIELD_SEPARATOR, and the whole
        // message then ends with MESSAGE_TERMINATOR.
        for (const auto& x : f) bytes += x + FIELD_SEPARATOR;
        Feed(bytes + MESSAGE_TERMINATOR);
    }
};

// Typing /inv and pressing Return opens the panel with 50 free lines and gives the list keyboard
// focus; lblCancel hides it again.
TEST_F(Inventory, InvCommandShowsFiftyFreeLinesWithTheFirstSelected) {
    ASSERT_FALSE(InGame("picInv")->isVisible());
    state().TypedLine = "/inv";
    QTest::keyClick(&window(), Qt::Key_Return);
    EXPECT_TRUE(InGame("picInv")->isVisible());
    ASSERT_EQ(list().count(), 50);
    EXPECT_EQ(Lines(list()), QStringList(50, QStringLiteral("<free inventory slot>")));
    EXPECT_EQ(list().currentRow(), 0);
    EXPECT_EQ(window().focusWidget(), &list()) << "the list has the keys";

    Click("lblCancel");
    EXPECT_FALSE(InGame("picInv")->isVisible());
}

// The list is rebuilt from each message even while picInv is hidden, and a rebuild keeps the
// current row; only opening the panel resets it to row 0.
TEST_F(Inventory, InventoryMessagesRebuildTheListEvenWhileHidden) {
    GiveInventory({{1, 7, 0}, {3, 1, 250}});
    EXPECT_EQ(list().item(0)->text(), QStringLiteral("1: Sword"));
    EXPECT_EQ(list().item(2)->text(), QStringLiteral("3: Gold (250)"));
    // A 1 in the first field of playerworneq marks slot 1 worn, so its line gains "(worn)".
    Feed(NumMsg("playerworneq", {1, 0, 0, 0}));
    EXPECT_EQ(list().item(0)->text(), QStringLiteral("1: Sword (worn)"));
    Select(3);
    // playerinvupdate gives slot 3 item 1 with amount 90, replacing the earlier 250.
    Feed(NumMsg("playerinvupdate", {3, 1, 90, 0}));
    EXPECT_EQ(list().item(2)->text(), QStringLiteral("3: Gold (90)"));
    EXPECT_EQ(list().currentRow(), 2) << "a message keeps the chosen line";
    EXPECT_FALSE(InGame("picInv")->isVisible());
    Click("picInventory");
    EXPECT_EQ(list().currentRow(), 0) << "opening the panel selects the first line";
}

// Slot 12 holds a sword, which is not currency, so Drop sends MAPDROPITEM with amount 0 and opens
// no amount dialog.
TEST_F(Inventory, UseSendsTheSelectedSlotAndDropSendsNonCurrencyWhole) {
    GiveInventory({{12, 7, 0}});
    Click("picInventory");
    Select(12);
    Click("lblUseItem");
    Click("lblDropItem");
    // Sent() returns only what was sent since its previous call, which is why the later check sees
    // just the new USEITEM.
    EXPECT_EQ(Sent(), (std::vector<std::string>{Wire({"USEITEM", "12"}), Wire({"MAPDROPITEM", "12", "0"})}));
    Select(2); // a free slot: use still asks, drop does nothing
    Click("lblUseItem");
    Click("lblDropItem");
    EXPECT_EQ(Sent(), (std::vector<std::string>{Wire({"USEITEM", "2"})}));
}

// Gold in slot 3 is currency, so Drop opens frmDrop. The amount starts at 1 and each step is
// clamped to 1..250: +1000 gives 250, -1000 gives 1, two +10 presses give 21, and OK sends 21.
TEST_F(Inventory, DropWindowStepsTheAmountAndDropsIt) {
    GiveInventory({{1, 7, 0}, {3, 1, 250}});
    Click("picInventory");
    Select(3);
    std::vector<QString> seen;
    // This must be set up before the click that opens the dialog, because the lambda runs while
    // that click is still blocked in the dialog.
    WhenModal("frmDrop", [&](QDialog& drop) {
        auto text = [&] { return Find<QLabel>(drop, "lblAmmount")->text(); };
        auto press = [&](const char* name) { Find<QAbstractButton>(drop, name)->click(); };
        EXPECT_EQ(drop.windowTitle(), QStringLiteral("Corvel: Duskmoor"));
        EXPECT_EQ(Find<QLabel>(drop, "lblName")->text(), QStringLiteral("Gold"));
        seen.push_back(text());
        press("cmdPlus1000");
        seen.push_back(text());
        press("cmdMinus1000");
        seen.push_back(text());
        press("cmdPlus10");
        press("cmdPlus10");
        seen.push_back(text());
        press("cmdOk");
    });
    Click("lblDropItem");
    EXPECT_EQ(seen, (std::vector<QString>{"1/250", "250/250", "1/250", "21/250"}));
    EXPECT_EQ(Sent(), (std::vector<std::string>{Wire({"MAPDROPITEM", "3", "21"})}));
    // No modal widget is left after OK, so the dialog closed itself.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// With the game loop running, a server message that arrives while frmDrop is open still updates
// the list, yet the loop's pass count does not move.
TEST_F(Inventory, DropWindowKeepsItsSlotWhileMessagesArriveAndTheGameStandsStill) {
    GiveInventory({{1, 7, 0}, {3, 1, 250}});
    Click("picInventory");
    Select(3);
    window().loop().Start();
    WhenModal("frmDrop", [&](QDialog& drop) {
        const auto passes = window().loop().PassCount();
        // server.send goes over the connection rather than through Feed, so WaitFor polls until
        // the list shows the new amount.
        server.send(NumMsg("playerinvupdate", {3, 1, 40, 0}));
        EXPECT_TRUE(WaitFor([&] { return list().item(2)->text() == QStringLiteral("3: Gold (40)"); }))
            << "messages are handled while the window is open";
        Pump(120);
        EXPECT_EQ(window().loop().PassCount(), passes) << "no game pass while it is open";
        // The upper limit follows the updated amount: 1 + 100 is clamped to 40, not to the 250
        // held when the dialog opened.
        Find<QAbstractButton>(drop, "cmdPlus100")->click();
        EXPECT_EQ(Find<QLabel>(drop, "lblAmmount")->text(), QStringLiteral("40/40"));
        Find<QAbstractButton>(drop, "cmdOk")->click();
    });
    Click("lblDropItem");
    // Stops the loop this test started, once the dialog has closed.
    window().loop().Stop();
    EXPECT_EQ(Sent(), (std::vector<std::string>{Wire({"MAPDROPITEM", "3", "40"})}));
}

// Each pass presses +100 and then Esc; the second opening still shows 1/250 first, and a cancelled
// dialog sends nothing.
TEST_F(Inventory, DropWindowCancelsWithEscAndEachOpeningStartsAtOne) {
    GiveInventory({{3, 1, 250}});
    Click("picInventory");
    Select(3);
    for (int opening = 0; opening < 2; ++opening) {
        QString first;
        WhenModal("frmDrop", [&](QDialog& drop) {
            first = Find<QLabel>(drop, "lblAmmount")->text();
            Find<QAbstractButton>(drop, "cmdPlus100")->click();
            QTest::keyClick(&drop, Qt::Key_Escape);
        });
        Click("lblDropItem");
        EXPECT_EQ(first, QStringLiteral("1/250"));
    }
    EXPECT_TRUE(Sent().empty());
}

// The window sees every key first, as if it previewed its controls' keys:
// with the panel open the arrows walk (and move the list too), Control
// attacks, Enter picks up and letters go to the chat line.
TEST_F(Inventory, KeysReachTheGameWithThePanelOpenAndEscHidesIt) {
    // Two swords fill slots 1 and 2, so the Down arrow has a second row to move to.
    GiveInventory({{1, 7, 0}, {2, 7, 0}});
    Click("picInventory");
    ASSERT_EQ(window().focusWidget(), &list());
    QTest::keyPress(&list(), Qt::Key_Down);
    EXPECT_TRUE(state().KeyDownHeld) << "the arrow walks";
    EXPECT_EQ(list().currentRow(), 1) << "and the list follows it";
    QTest::keyRelease(&list(), Qt::Key_Down);
    EXPECT_FALSE(state().KeyDownHeld);
    QTest::keyPress(&list(), Qt::Key_Control);
    EXPECT_TRUE(state().ControlHeld);
    QTest::keyRelease(&list(), Qt::Key_Control);
    // The clock is moved on before each Enter that is expected to send mapgetitem.
    tc.clock.advance(1000);
    QTest::keyClick(&list(), Qt::Key_Return);
    EXPECT_EQ(Sent(), std::vector<std::string>{Wire({"mapgetitem"})});
    // Letters and spaces typed at the list go to the chat line, and the next Enter sends that line
    // instead of picking up.
    QTest::keyClicks(&list(), QStringLiteral("a b"));
    EXPECT_EQ(state().TypedLine, "a b");
    QTest::keyClick(&list(), Qt::Key_Return);
    EXPECT_TRUE(state().TypedLine.empty()) << "Enter sent the line";
    // Drains what the chat Enter sent, so the next check sees only the Space press.
    Sent();

    // Tab reaches the three buttons; Space presses one while no line is typed, Enter never does.
    QTest::keyClick(&list(), Qt::Key_Tab);
    ASSERT_EQ(window().focusWidget()->objectName(), QStringLiteral("lblUseItem"));
    QTest::keyClick(window().focusWidget(), Qt::Key_Space);
    // Use sends slot 2 because the earlier Down arrow made row 1 current.
    EXPECT_EQ(Sent(), (std::vector<std::string>{Wire({"USEITEM", "2"})}));
    tc.clock.advance(1000);
    // Enter on the focused Use button picks up instead of pressing the button.
    QTest::keyClick(window().focusWidget(), Qt::Key_Return);
    EXPECT_EQ(Sent(), std::vector<std::string>{Wire({"mapgetitem"})});
    QTest::keyClick(window().focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(InGame("picInv")->isVisible());
    // Esc hides the panel and returns focus to the main window, so typed letters reach the chat
    // line again.
    EXPECT_EQ(window().focusWidget(), &window()) << "the keys go back to the game";
    QTest::keyClicks(&window(), QStringLiteral("hi"));
    EXPECT_EQ(state().TypedLine, "hi");
}

// Every panel button and every drop-dialog button must have an accessible name equal to its
// caption and must accept Tab focus; the list is named Inventory.
TEST_F(Inventory, EveryControlIsNamedAsItReads) {
    Click("picInventory");
    for (const char* name : {"lblUseItem", "lblDropItem", "lblCancel"}) {
        auto* b = InGame<QAbstractButton>(name);
        EXPECT_EQ(b->accessibleName(), b->text()) << name;
        EXPECT_NE(b->focusPolicy() & Qt::TabFocus, 0) << name;
    }
    EXPECT_EQ(list().accessibleName(), QStringLiteral("Inventory"));
    GiveInventory({{3, 1, 250}});
    Select(3);
    WhenModal("frmDrop", [&](QDialog& drop) {
        for (QAbstractButton* b : drop.findChildren<QAbstractButton*>()) {
            EXPECT_EQ(b->accessibleName(), b->text()) << b->objectName().toStdString();
            EXPECT_NE(b->focusPolicy() & Qt::TabFocus, 0) << b->objectName().toStdString();
        }
        // Rejecting the dialog ends its modal loop, so the Click below returns.
        drop.reject();
    });
    Click("lblDropItem");
}

} // namespace
} // namespace corvel::test
