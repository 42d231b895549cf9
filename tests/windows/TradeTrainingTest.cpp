/*
 * Exercises the modal training, trade and repair dialogs. Each test registers a handler with
 * WhenModal before the action that opens a dialog. The handler drives the dialog's widgets while
 * it is modal, and afterwards the test checks what the client sent. Trade builds trade messages,
 * padding the offers to eight four-field groups, and SetUp defines the items and the shop those
 * offers name. Malformed trade messages are fed while a polling timer rejects any modal that
 * appears, so a window opened in error cannot stall the test.
 */
#include <QAbstractButton>
#include <QComboBox>
#include <QTest>

#include "tests/windows/WindowsFixture.h"

// The modal windows behind the Train and Trade buttons: training, trade and repair.
namespace corvel::test {
namespace {

class Modal : public WindowsFixture {
protected:
    void SetUp() override {
        WindowsFixture::SetUp();
        DefineItem(1, "Gold", ItemType::Currency);
        DefineItem(7, "Sword", ItemType::Weapon);
        DefineItem(9, "Red Potion", ItemType::PotionAddHP);
        // Shop 2 is Trade's default shop, so "Smithy" appears in every offer line.
        state().Shops[2].Name.set("Smithy");
    }
    // Looks the button up inside the given dialog rather than the main window, then clicks it.
    static void Press(QWidget& in, const char* name) {
        in.findChild<QAbstractButton*>(QLatin1String(name))->click();
    }
    // A "trade" message for shop 2: the repair flag and up to eight offers.
    static std::string Trade(std::string_view repairs, std::vector<std::array<std::string_view, 4>> offers,
                             std::string_view shop = "2") {
        std::vector<std::string_view> f{"trade", shop, repairs};
        // Missing offers become all-zero groups, so every message has 3 + 8 × 4 = 35 fields. A
        // list of more than eight offers is cut to eight.
        offers.resize(8, {"0", "0", "0", "0"});
        for (const auto& o : offers) f.insert(f.end(), o.begin(), o.end());
        std::string bytes;
        // Each field, the last one included, is followed by the separator, and the terminator ends
        // the message.
        for (auto x : f) (bytes += x) += FIELD_SEPARATOR;
        return bytes + MESSAGE_TERMINATOR;
    }
};

TEST_F(Modal, TrainingStartsAtStrengthAndSendsOnePointPerClick) {
    // The dialog is opened twice to show that the stat choice starts at Strength each time. Both
    // passes therefore expect the same three messages.
    for (int opening = 0; opening < 2; ++opening) {
        WhenModal("frmTraining", [&](QDialog& training) {
            auto* stat = training.findChild<QComboBox*>(QStringLiteral("cmbStat"));
            EXPECT_EQ(training.windowTitle(), QStringLiteral("Corvel: Duskmoor"));
            // The stat's combo index is what gets sent: Strength is 0, Defense 1 and Speed 3.
            ASSERT_EQ(stat->count(), 4);
            EXPECT_EQ(stat->currentText(), QStringLiteral("Strength"));
            EXPECT_EQ(stat->accessibleName(), QStringLiteral("What stat would you like to train?"));
            Press(training, "picTrain");
            stat->setCurrentIndex(3);
            EXPECT_EQ(stat->currentText(), QStringLiteral("Speed"));
            Press(training, "picTrain");
            Press(training, "picTrain");
            Press(training, "picCancel");
        });
        // The handler is registered before this click because the click returns only after
        // picCancel closes the dialog.
        InGame<QAbstractButton>("picTrain")->click();
        EXPECT_EQ(Sent(), (std::vector<std::string>{Wire({"usestatpoint", "0"}), Wire({"usestatpoint", "3"}),
                                                    Wire({"usestatpoint", "3"})}));
    }
}

TEST_F(Modal, TrainingByKeyboardAloneClosesWithEsc) {
    WhenModal("frmTraining", [&](QDialog& training) {
        // Keys go to the control that has the window's focus.
        ASSERT_EQ(training.focusWidget()->objectName(), QStringLiteral("cmbStat"));
        QTest::keyClick(training.focusWidget(), Qt::Key_Down); // Defense
        QTest::keyClick(training.focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(training.focusWidget()->objectName(), QStringLiteral("picTrain"));
        QTest::keyClick(training.focusWidget(), Qt::Key_Space);
        QTest::keyClick(training.focusWidget(), Qt::Key_Escape);
        EXPECT_FALSE(training.isVisible());
    });
    // Typing /train and pressing Return opens the same dialog as the Train button.
    state().TypedLine = "/train";
    QTest::keyClick(&window(), Qt::Key_Return);
    EXPECT_EQ(Sent(), (std::vector<std::string>{Wire({"usestatpoint", "1"})}));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(Modal, TradeListsCompleteOffersAndDealsByLinePosition) {
    QStringList lines;
    bool repairShown = true;
    WhenModal("frmTrade", [&](QDialog& trade) {
        auto* list = trade.findChild<QListWidget*>(QStringLiteral("lstTrade"));
        lines = Lines(*list);
        repairShown = trade.findChild<QWidget*>(QStringLiteral("picFixItems"))->isVisible();
        EXPECT_EQ(list->currentRow(), 0);
        list->setCurrentRow(2); // the line of offer 4
        Press(trade, "picDeal");
        Press(trade, "picDeal"); // a deal leaves the window open
        Press(trade, "picCancel");
    });
    // Offer fields are given item, given amount, received item, received amount. The third offer
    // is all zero and adds no line, so the list holds offers 1, 2 and 4.
    Feed(Trade("0",
               {{"1", "100", "7", "1"}, {"1", "15", "9", "1"}, {"0", "0", "0", "0"}, {"7", "1", "1", "60"}}));
    EXPECT_EQ(lines, (QStringList{"Give Smithy 100 Gold for 1 Sword", "Give Smithy 15 Gold for 1 Red Potion",
                                  "Give Smithy 1 Sword for 60 Gold"}));
    // A repair flag of "0" hides the fix button.
    EXPECT_FALSE(repairShown);
    // Row 2 is sent as "3", its one-based line position, not 4, the offer's own number.
    EXPECT_EQ(Sent(), (std::vector<std::string>{Wire({"traderequest", "3"}), Wire({"traderequest", "3"})}));
}

TEST_F(Modal, ADealWithNoOffersSendsNothingAndEachOpeningStartsEmpty) {
    int count = -1;
    WhenModal("frmTrade", [&](QDialog& trade) {
        count = trade.findChild<QListWidget*>(QStringLiteral("lstTrade"))->count();
        Press(trade, "picDeal");
        QTest::keyClick(&trade, Qt::Key_Escape);
    });
    // Eight empty offers still open the window with no lines, and Deal with nothing listed sends
    // nothing.
    Feed(Trade("0", {}));
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(Sent().empty());
}

TEST_F(Modal, RepairListsEverySlotAndFixesTheChosenOne) {
    // Puts item 7, the Sword, in inventory slot 1, which the repair list shows first.
    Feed(NumMsg("playerinvupdate", {1, 7, 0, 3}));
    QStringList repairLines;
    WhenModal("frmTrade", [&](QDialog& trade) {
        auto* fixButton = trade.findChild<QWidget*>(QStringLiteral("picFixItems"));
        EXPECT_TRUE(fixButton->isVisible());
        // This handler is nested: it runs for the repair dialog opened from inside the trade
        // dialog's handler.
        WhenModal("frmFixItem", [&](QDialog& repair) {
            auto* items = repair.findChild<QComboBox*>(QStringLiteral("cmbItem"));
            for (int i = 0; i < items->count(); ++i) repairLines << items->itemText(i);
            EXPECT_EQ(items->currentIndex(), 0);
            EXPECT_EQ(items->accessibleName(), QStringLiteral("Item"));
            EXPECT_EQ(repair.windowTitle(), QStringLiteral("Corvel: Duskmoor"));
            Press(repair, "chkFix");
            Press(repair, "chkFix");
            Press(repair, "picCancel");
        });
        Press(trade, "picFixItems");
        EXPECT_TRUE(trade.isVisible()) << "closing the repair window leaves the trade window open";
        Press(trade, "picCancel");
    });
    Feed(Trade("1", {{"1", "100", "7", "1"}}));
    // There is one line per slot, fifty in all, and only the first holds an item.
    QStringList expected(50, QStringLiteral("Unused Slot"));
    expected[0] = QStringLiteral("1: Sword");
    EXPECT_EQ(repairLines, expected);
    // chkFix sends the one-based slot of the chosen line and leaves the repair window open, so two
    // clicks send two messages.
    EXPECT_EQ(Sent(), (std::vector<std::string>{Wire({"fixitem", "1"}), Wire({"fixitem", "1"})}));
}

TEST_F(Modal, OffersArrivingWhileTheWindowIsOpenJoinItsList) {
    QStringList lines;
    WhenModal("frmTrade", [&](QDialog& trade) {
        // This second trade message arrives while the dialog is modal. Its offer is appended to
        // the open list, and its repair flag of 1 shows the fix button.
        server.send(Trade("1", {{"1", "5", "9", "1"}}));
        auto* list = trade.findChild<QListWidget*>(QStringLiteral("lstTrade"));
        // Waits until the second line has arrived.
        EXPECT_TRUE(WaitFor([&] { return list->count() == 2; }));
        lines = Lines(*list);
        EXPECT_TRUE(trade.findChild<QWidget*>(QStringLiteral("picFixItems"))->isVisible());
        Press(trade, "picCancel");
    });
    Feed(Trade("0", {{"1", "100", "7", "1"}}));
    EXPECT_EQ(lines,
              (QStringList{"Give Smithy 100 Gold for 1 Sword", "Give Smithy 5 Gold for 1 Red Potion"}));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(Modal, TradeWithANumberOutsideItsTableOpensNothing) {
    int opened = 0;
    // Every 5 ms the timer counts and rejects any modal dialog, so a trade window opened in error
    // is closed instead of blocking the loop.
    auto* poll = new QTimer(&window());
    QObject::connect(poll, &QTimer::timeout, [&] {
        if (auto* w = QApplication::activeModalWidget()) {
            ++opened;
            static_cast<QDialog*>(w)->reject();
        }
    });
    poll->start(5);
    // Shops 0 and 256 and items 256 and 300 lie outside their tables. 99999999999 does not fit an
    // amount, and the last message stops partway through its first offer.
    for (const std::string& bad : {
             Trade("0", {{"1", "100", "7", "1"}}, "0"),   // no shop
             Trade("0", {{"1", "100", "7", "1"}}, "256"), // beyond the shops
             Trade("0", {{"1", "100", "256", "1"}}),      // an item beyond the items
             Trade("0", {{"300", "100", "7", "1"}}),
             Trade("0", {{"1", "99999999999", "7", "1"}}), // an amount too wide
             Msg({"trade", "2", "0", "1", "100", "7"}),    // fields missing
         }) {
        Feed(bad);
        // Pumping events lets the timer count a dialog opened by this message before the next
        // feed.
        Pump(20);
    }
    EXPECT_EQ(opened, 0);
    // An empty offer may name anything: it adds no line and the window opens.
    Feed(Trade("0", {{"0", "5", "999", "1"}, {"1", "100", "7", "1"}}));
    // Item 999 in the empty first offer does not make the message be rejected.
    EXPECT_EQ(opened, 1);
    // The timer is deleted here so its lambda can no longer run after the captured counter goes
    // out of scope.
    delete poll;
}

TEST_F(Modal, EveryButtonIsNamedAsItReadsAndTakesTheFocus) {
    WhenModal("frmTrade", [&](QDialog& trade) {
        for (QAbstractButton* b : trade.findChildren<QAbstractButton*>()) {
            EXPECT_EQ(b->accessibleName(), b->text()) << b->objectName().toStdString();
            // Each button must accept Tab focus, and the list takes the first focus.
            EXPECT_NE(b->focusPolicy() & Qt::TabFocus, 0) << b->objectName().toStdString();
        }
        EXPECT_EQ(trade.focusWidget()->objectName(), QStringLiteral("lstTrade"));
        trade.reject();
    });
    Feed(Trade("1", {{"1", "100", "7", "1"}}));
}

} // namespace
} // namespace corvel::test
