/*
 * Drives the client's modal dialogs and panels through real key presses and mouse clicks, against
 * the reference server running in the same process. Each handler given to WhenModal runs inside
 * its named dialog, so it is set up before the click that opens that dialog. Inside a handler,
 * checks compare client state with the server's world data, and HandledWhileStill confirms that
 * the game loop's pass counter stays fixed while the dialog is up. Each test first writes its
 * characters with MakeCharacter, then logs in, so the starting position, gold and items are known
 * exactly.
 */
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <limits>

#include "game/GameLoop.h"
#include "server/rules/Experience.h"
#include "server/rules/Parties.h"
#include "tests/e2e/SampleWorldGame.h"
#include "tests/support/Modal.h"

// The in-game windows of the real client, driven through their controls,
// against the reference server on the sample world: the shop's trade and
// repair windows, the inventory panel and the drop window, equipment and the
// statistics, training, learning and casting a spell, and a party sharing the
// experience of a kill.
namespace corvel::test {
namespace {

class PlayWithWindows : public SampleWorldGame {
protected:
    // Finds a descendant widget by object name. If none is found, it records a non-fatal failure
    // and returns the container itself, so the caller never receives a null reference and a later
    // click lands on the container.
    static QWidget& Control(QWidget& in, const char* name) {
        auto* w = in.findChild<QWidget*>(QLatin1String(name));
        if (!w) {
            ADD_FAILURE() << "no control " << name;
            return in;
        }
        return *w;
    }
    // The typed lookup matches only widgets of type T, so a widget of another type with the same
    // object name is not matched.
    template <typename T> static T& Control(QWidget& in, const char* name) {
        auto* w = in.findChild<T*>(QLatin1String(name));
        EXPECT_NE(w, nullptr) << name;
        return *w;
    }
    // A click on a visible button, as the mouse makes it.
    static void Click(QWidget& in, const char* name) {
        // A fatal assertion here returns only from Click, so the calling test carries on past a
        // hidden button.
        QWidget& button = Control(in, name);
        ASSERT_TRUE(button.isVisible()) << name;
        QTest::mouseClick(&button, Qt::LeftButton);
    }
    // Returns the item texts in row order, so index n matches list row n.
    static QStringList Lines(QWidget& in, const char* list) {
        QStringList out;
        const auto& l = Control<QListWidget>(in, list);
        for (int i = 0; i < l.count(); ++i) out << l.item(i)->text();
        return out;
    }
    // Moves a list's selection with the arrow keys, from its first line to line `row` (from 0).
    static void KeyToRow(QWidget& list, int row) {
        // Home comes first so the count starts from the top whatever was selected before. For
        // example, row 4 means Home followed by four Down presses.
        QTest::keyClick(&list, Qt::Key_Home);
        for (int i = 0; i < row; ++i) QTest::keyClick(&list, Qt::Key_Down);
    }
    // Own() is taken to be non-null, which holds only after login.
    static const InventorySlot& Slot(Client& c, long slot) { return c.state().Own()->Inv[slot]; }
    // Whether a modal window holds the game while messages keep coming: the
    // game passes run no more after `passes`, and `arrived` comes true.
    static bool HandledWhileStill(Client& c, std::int64_t passes, const std::function<bool()>& arrived) {
        // The wait runs before the pass count is compared with the value taken when the dialog
        // opened, so any pass that ran while waiting shows up as a mismatch.
        const bool came = WaitFor(arrived);
        EXPECT_EQ(c.gameWindow().loop().PassCount(), passes) << "a game pass ran under a modal window";
        return came;
    }
};

TEST_F(PlayWithWindows, ShopRepairDrinkEquipAndTrain) {
    const std::uint8_t gold = ItemNumber("Gold"), helmet = ItemNumber("Iron Helmet"),
                       potion = ItemNumber("Red Potion"), sword = ItemNumber("Short Sword");
    // A zero item number is treated as a failed lookup.
    ASSERT_TRUE(gold && helmet && potion && sword);
    // The test treats Data1 as the helmet's full durability (the repaired Dur must equal it) and
    // Data2 as its defence bonus (see statsLine).
    const ItemRecord& helmetDef = server_->world().items[helmet];
    // A wounded warrior in the General Store with 200 Gold, a dented helmet and two points to spend.
    MakeCharacter(QStringLiteral("Alice"), "Robin", [&](server::CharacterRow& r) {
        r.map = MapNumber("General Store");
        r.x = 7;
        r.y = 8;
        r.hp = 5;
        r.points = 2;
        // Entries are {number, value, durability}, starting at index 1. Combo and list row n
        // therefore show slot n+1.
        r.inv[1] = {gold, 200, 0};
        // Ten points below full, so the repair has work to do.
        r.inv[2] = {helmet, 0, static_cast<std::int16_t>(helmetDef.Data1 - 10)};
    });
    auto alice = NewClient();
    Client& a = alice->client();
    ASSERT_NO_FATAL_FAILURE(LogInAndPlay(*alice, QStringLiteral("Alice")));
    GameWindow& w = a.gameWindow();
    const PlayerRecord& me = *a.state().Own();
    ASSERT_EQ(a.state().CurrentMap.Name.trimmed(), "General Store");

    // The shop: a red potion and a sword bought, the helmet mended, all in the
    // trade window, which keeps the game still while the answers come in.
    bool traded = false;
    WhenModal("frmTrade", [&](QDialog& trade) {
        // Captured as the dialog opens. Every later HandledWhileStill in this handler and the
        // nested one compares against it.
        const std::int64_t passes = w.loop().PassCount();
        const QStringList offers = Lines(trade, "lstTrade");
        // Row 0 sells the potion for 10 Gold and row 4 sells the sword for 50. The first purchase
        // fills the first free slot, 3, and takes the gold from 200 to 190. The second fills slot
        // 4 and takes it to 140.
        ASSERT_EQ(offers.size(), 8);
        EXPECT_EQ(offers[0], QStringLiteral("Give General Store 10 Gold for 1 Red Potion"));
        EXPECT_EQ(offers[4], QStringLiteral("Give General Store 50 Gold for 1 Short Sword"));
        auto& list = Control<QListWidget>(trade, "lstTrade");
        EXPECT_EQ(list.currentRow(), 0);
        Click(trade, "picDeal");
        EXPECT_TRUE(HandledWhileStill(a, passes, [&] { return Slot(a, 3).Num == potion; }));
        EXPECT_EQ(Slot(a, 1).Value, 190);
        KeyToRow(list, 4);
        Click(trade, "picDeal");
        EXPECT_TRUE(HandledWhileStill(a, passes, [&] { return Slot(a, 4).Num == sword; }));
        EXPECT_EQ(Slot(a, 1).Value, 140);

        // Set up before the picFixItems click below, so it runs nested inside the trade dialog.
        WhenModal("frmFixItem", [&](QDialog& repair) {
            auto& item = Control<QComboBox>(repair, "cmbItem");
            ASSERT_EQ(item.count(), LIMIT_INVENTORY);
            EXPECT_EQ(item.itemText(0), QStringLiteral("1: Gold"));
            EXPECT_EQ(item.itemText(1), QStringLiteral("2: Iron Helmet"));
            EXPECT_EQ(item.itemText(4), QStringLiteral("Unused Slot"));
            // One Down from row 0 selects row 1, which is slot 2, the helmet. The repair costs 20,
            // so the gold goes from 140 to 120, and a second repair of the now-whole helmet is
            // refused.
            QTest::keyClick(&item, Qt::Key_Down);
            Click(repair, "chkFix");
            EXPECT_TRUE(HandledWhileStill(a, passes, [&] {
                return HasLine(a, QStringLiteral("The Iron Helmet has been repaired for 20 Gold."));
            }));
            EXPECT_EQ(Slot(a, 1).Value, 120);
            Click(repair, "chkFix");
            EXPECT_TRUE(Hears(a, QStringLiteral("The Iron Helmet does not need repairing.")));
            Click(repair, "picCancel");
        });
        Click(trade, "picFixItems");
        // Closing the repair window leaves the trade window modal again, and Escape then closes
        // it.
        EXPECT_EQ(QApplication::activeModalWidget(), &trade) << "back in the trade window";
        QTest::keyClick(&trade, Qt::Key_Escape);
        traded = true;
    });
    Click(w, "picTrade");
    // Passes only when the handler has finished and no modal window is left.
    ASSERT_TRUE(WaitFor([&] { return traded && !QApplication::activeModalWidget(); }, 15000));
    EXPECT_TRUE(HasLine(a, QStringLiteral("General Store: Welcome to the Oakvale General Store!")));
    EXPECT_TRUE(HasLine(a, QStringLiteral("You trade 10 Gold for 1 Red Potion.")));
    EXPECT_TRUE(HasLine(a, QStringLiteral("General Store: Come again, traveller.")));
    EXPECT_EQ(Slot(a, 2).Dur, helmetDef.Data1) << "the server's helmet, mended";
    // Checks the server's copy of the character as well as the client's, so the mended durability
    // is held on the server too.
    EXPECT_EQ(server_->player(static_cast<int>(a.state().OwnSlot))->character->inv[2].Dur, helmetDef.Data1);

    // The inventory, by keyboard: "/inv" gives its list the keys.
    Type(a, QStringLiteral("/inv"));
    QWidget& inventory = w.inventoryPanel();
    ASSERT_TRUE(WaitFor([&] { return inventory.isVisible(); }));
    auto& lstInv = Control<QListWidget>(inventory, "lstInv");
    EXPECT_EQ(w.focusWidget(), &lstInv);
    // Gold shows its amount in brackets. Slot 3 has the potion and slot 4 the sword, and slot 5 is
    // the first empty one.
    EXPECT_EQ(Lines(inventory, "lstInv").mid(0, 5),
              (QStringList{"1: Gold (120)", "2: Iron Helmet", "3: Red Potion", "4: Short Sword",
                           "<free inventory slot>"}));
    // Drinking the potion heals.
    ASSERT_EQ(me.HP, 5);
    // Row 2 is slot 3, the potion. HP rises from 5 by the potion's Data1.
    KeyToRow(lstInv, 2);
    Click(inventory, "lblUseItem");
    ASSERT_TRUE(Hears(a, QStringLiteral("You drink the Red Potion.")));
    ASSERT_TRUE(WaitFor([&] { return me.HP == 5 + server_->world().items[potion].Data1; }));
    // The label shows a whole-number percentage. For example, 15 HP of 20 gives 15*100/20 = 75%.
    EXPECT_EQ(Control<QLabel>(w, "lblHP").text(), QStringLiteral("%1%").arg(me.HP * 100 / me.MaxHP));
    // The drunk potion leaves its slot empty.
    EXPECT_EQ(lstInv.item(2)->text(), QStringLiteral("<free inventory slot>"));
    // Wearing the sword and the helmet marks them and adds to the statistics.
    KeyToRow(lstInv, 3);
    Click(inventory, "lblUseItem");
    ASSERT_TRUE(WaitFor([&] { return lstInv.item(3)->text() == QStringLiteral("4: Short Sword (worn)"); }));
    KeyToRow(lstInv, 1);
    Click(inventory, "lblUseItem");
    ASSERT_TRUE(WaitFor([&] { return lstInv.item(1)->text() == QStringLiteral("2: Iron Helmet (worn)"); }));
    EXPECT_EQ(lstInv.item(0)->text(), QStringLiteral("1: Gold (120)"));
    // The worn-equipment entry at index 1 holds inventory slot 4, the sword's.
    EXPECT_EQ(me.WornEquipment[1], 4);
    QTest::keyClick(&lstInv, Qt::Key_Escape);
    EXPECT_FALSE(inventory.isVisible());

    Click(w, "picStats");
    // The expected line adds the sword's and helmet's Data2 bonuses to strength and defence. Speed
    // is a parameter because training changes it.
    const auto statsLine = [&](int speed) {
        return QStringLiteral("Strength: %1 (+%2)  Defense: %3 (+%4)  Speed: %5  Magic: %6")
            .arg(me.STR)
            .arg(server_->world().items[sword].Data2)
            .arg(me.DEF)
            .arg(helmetDef.Data2)
            .arg(speed)
            .arg(me.MAGI);
    };
    // Taken before training, which is expected to add exactly one per point spent.
    const int speed = me.SPEED;
    EXPECT_TRUE(Hears(a, statsLine(speed)));

    // Training, by keyboard: Speed twice, then no points are left.
    bool trained = false;
    WhenModal("frmTraining", [&](QDialog& training) {
        const std::int64_t passes = w.loop().PassCount();
        auto& stat = Control<QComboBox>(training, "cmbStat");
        EXPECT_EQ(stat.currentText(), QStringLiteral("Strength"));
        // Speed is the fourth entry, three Down presses below Strength.
        for (int i = 0; i < 3; ++i) QTest::keyClick(&stat, Qt::Key_Down);
        EXPECT_EQ(stat.currentText(), QStringLiteral("Speed"));
        // Tab moves focus to the train button, and Space presses it. With two points, two presses
        // raise Speed and the third is refused.
        QTest::keyClick(&training, Qt::Key_Tab);
        QWidget& train = Control(training, "picTrain");
        ASSERT_TRUE(train.hasFocus());
        QTest::keyClick(&train, Qt::Key_Space);
        EXPECT_TRUE(HandledWhileStill(a, passes, [&] { return me.SPEED == speed + 1; }));
        QTest::keyClick(&train, Qt::Key_Space);
        EXPECT_TRUE(HandledWhileStill(a, passes, [&] { return me.SPEED == speed + 2; }));
        EXPECT_TRUE(
            Hears(a, QStringLiteral("Your Speed rises to %1. Statistic points left: 0.").arg(speed + 2)));
        QTest::keyClick(&train, Qt::Key_Space);
        EXPECT_TRUE(Hears(a, QStringLiteral("You have no statistic points to spend.")));
        EXPECT_EQ(me.SPEED, speed + 2);
        QTest::keyClick(&training, Qt::Key_Escape);
        trained = true;
    });
    Click(w, "picTrain");
    // Checked straight after the click, which returns only once the handler has run and the dialog
    // has closed.
    EXPECT_TRUE(trained);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    const std::int64_t passes = w.loop().PassCount();
    // Once the dialog is gone, the pass counter must move again.
    EXPECT_TRUE(WaitFor([&] { return w.loop().PassCount() > passes; })) << "the game goes on";
    Click(w, "picStats");
    EXPECT_TRUE(Hears(a, statsLine(speed + 2)));
}

TEST_F(PlayWithWindows, DropGoldPickItUpLearnASpellAndCastIt) {
    const std::uint8_t gold = ItemNumber("Gold"), scroll = ItemNumber("Scroll of Healing");
    ASSERT_TRUE(gold && scroll);
    // A wounded warrior in the town with 50 Gold and a scroll.
    MakeCharacter(QStringLiteral("Bert"), "Wren", [&](server::CharacterRow& r) {
        r.hp = 6;
        r.inv[1] = {gold, 50, 0};
        r.inv[2] = {scroll, 0, 0};
    });
    auto bert = NewClient();
    Client& b = bert->client();
    ASSERT_NO_FATAL_FAILURE(LogInAndPlay(*bert, QStringLiteral("Bert")));
    GameWindow& w = b.gameWindow();
    const PlayerRecord& me = *b.state().Own();
    QWidget& inventory = w.inventoryPanel();
    auto& lstInv = Control<QListWidget>(inventory, "lstInv");

    // 21 of the 50 Gold dropped through the drop window.
    Click(w, "picInventory");
    ASSERT_TRUE(inventory.isVisible());
    // Row 0, the gold, is selected, so the drop window opens on Gold.
    EXPECT_EQ(lstInv.currentRow(), 0);
    bool dropped = false;
    WhenModal("frmDrop", [&](QDialog& drop) {
        EXPECT_EQ(Control<QLabel>(drop, "lblName").text(), QStringLiteral("Gold"));
        // The amount starts at 1 and is held between 1 and the 50 held. Tracing the clicks gives
        // 1, then +1000 to 50, then -1000 to 1, then +10 to 11, then +10 to 21.
        EXPECT_EQ(Control<QLabel>(drop, "lblAmmount").text(), QStringLiteral("1/50"));
        Click(drop, "cmdPlus1000");
        EXPECT_EQ(Control<QLabel>(drop, "lblAmmount").text(), QStringLiteral("50/50"));
        Click(drop, "cmdMinus1000");
        Click(drop, "cmdPlus10");
        Click(drop, "cmdPlus10");
        EXPECT_EQ(Control<QLabel>(drop, "lblAmmount").text(), QStringLiteral("21/50"));
        Click(drop, "cmdOk");
        dropped = true;
    });
    Click(inventory, "lblDropItem");
    ASSERT_TRUE(dropped);
    ASSERT_TRUE(Hears(b, QStringLiteral("You drop 21 Gold.")));
    // 50 minus the 21 dropped leaves 29.
    EXPECT_TRUE(WaitFor([&] { return lstInv.item(0)->text() == QStringLiteral("1: Gold (29)"); }));
    // Looks for a stack of exactly 21 Gold on Wren's own tile among the map items the client knows
    // of.
    const auto goldAtFeet = [&] {
        for (const MapItemRecord& item : b.state().MapItems)
            if (item.Num == gold && item.Value == 21 && item.X == me.X && item.Y == me.Y) return true;
        return false;
    };
    EXPECT_TRUE(WaitFor(goldAtFeet)) << "the gold lies where Wren stands";

    // Esc gives the keys back to the game; Enter picks the gold up.
    QTest::keyClick(&lstInv, Qt::Key_Escape);
    QTest::keyClick(&w, Qt::Key_Return);
    // The picked-up gold merges back into slot 1, returning it to 50, and the stack leaves the
    // map.
    ASSERT_TRUE(WaitFor([&] { return Slot(b, 1).Value == 50; }));
    EXPECT_TRUE(WaitFor([&] { return !goldAtFeet(); }));

    // The scroll teaches Heal.
    Type(b, QStringLiteral("/inv"));
    ASSERT_TRUE(WaitFor([&] { return inventory.isVisible(); }));
    EXPECT_EQ(lstInv.item(0)->text(), QStringLiteral("1: Gold (50)"));
    // Down selects row 1, the scroll. Tab moves focus to the use button, and Space presses it.
    QTest::keyClick(&lstInv, Qt::Key_Down);
    QTest::keyClick(&lstInv, Qt::Key_Tab);
    QTest::keyClick(&Control(inventory, "lblUseItem"), Qt::Key_Space);
    ASSERT_TRUE(Hears(b, QStringLiteral("You have learned Heal!")));
    EXPECT_TRUE(WaitFor([&] { return lstInv.item(1)->text() == QStringLiteral("<free inventory slot>"); }));
    Click(inventory, "lblCancel");

    // The spell panel asks for the list; Cast heals and costs mana.
    QWidget& spells = w.spellPanel();
    Click(w, "picSpells");
    ASSERT_TRUE(WaitFor([&] { return spells.isVisible(); }));
    const QStringList lines = Lines(spells, "lstSpells");
    // Every spell slot is listed. Only the first holds Heal, and all the rest read as free.
    ASSERT_EQ(lines.size(), LIMIT_PLAYER_SPELLS);
    EXPECT_EQ(lines[0], QStringLiteral("1: Heal"));
    EXPECT_EQ(lines.count(QStringLiteral("<free spells slot>")), LIMIT_PLAYER_SPELLS - 1);
    const std::int32_t hp = me.HP, mp = me.MP;
    bert->clock.advance(2000);
    Click(spells, "lblCast");
    ASSERT_TRUE(Hears(b, QStringLiteral("You cast Heal.")));
    EXPECT_TRUE(WaitFor([&] { return me.HP > hp && me.MP < mp; }));
    // HP rises by exactly the Data1 of spell number 1, the one just learned.
    EXPECT_EQ(me.HP, hp + server_->world().spells[1].Data1);
    // A slot without a spell is refused at home.
    bert->clock.advance(2000);
    // Down moves the selection to row 1, a slot without a spell.
    QTest::keyClick(&Control(spells, "lstSpells"), Qt::Key_Down);
    Click(spells, "lblCast");
    EXPECT_TRUE(HasLine(b, QStringLiteral("No spell here.")));
}

TEST_F(PlayWithWindows, APartySharesTheExperienceOfAKill) {
    const int fields = MapNumber("East Fields"), slime = NpcNumber("Slime");
    // A zero map or NPC number is treated as a failed lookup.
    ASSERT_TRUE(fields && slime);
    // Returns a row setter that puts a character on row 6 of East Fields at column x, facing down.
    // Robin goes at column 4 and Wren at column 8.
    const auto inFields = [&](int x) {
        return [=](server::CharacterRow& r) {
            r.map = fields;
            r.x = x;
            r.y = 6;
            r.dir = static_cast<int>(Direction::Down);
        };
    };
    MakeCharacter(QStringLiteral("Alice"), "Robin", inFields(4));
    MakeCharacter(QStringLiteral("Bert"), "Wren", inFields(8));
    auto alice = NewClient();
    auto bert = NewClient();
    Client& a = alice->client();
    Client& b = bert->client();
    ASSERT_NO_FATAL_FAILURE(LogInAndPlay(*alice, QStringLiteral("Alice")));
    ASSERT_NO_FATAL_FAILURE(LogInAndPlay(*bert, QStringLiteral("Bert")));

    Type(a, QStringLiteral("/party Wren"));
    ASSERT_TRUE(Hears(
        b, QStringLiteral("Robin invites you to join a party. Type /join to join or /leave to decline.")));
    EXPECT_TRUE(HasLine(a, QStringLiteral("You have invited Wren to join your party.")));
    Type(b, QStringLiteral("/join"));
    ASSERT_TRUE(Hears(a, QStringLiteral("Wren has joined the party.")));
    EXPECT_TRUE(Hears(b, QStringLiteral("You have joined Robin's party.")));

    // A slime at its last hit point right below Robin, standing still.
    server::MapState& map = server_->mapStateOf(fields);
    const auto far = std::numeric_limits<std::int64_t>::max() / 2;
    // Overwrites NPC slot 1 of the server's map state directly. Tile (4,7) lies just below Robin
    // at (4,6), in the direction Robin faces.
    map.npcs[1] = MapNpcRecord{};
    map.npcs[1].Num = static_cast<std::uint8_t>(slime);
    map.npcs[1].X = 4;
    map.npcs[1].Y = 7;
    map.npcLife[1] = server::NpcLife{1, 0, false, far, far, map.npcLife[1].life + 1};

    // Robin holds Ctrl until the slime falls (a blow may miss).
    GameWindow& w = a.gameWindow();
    QTest::keyPress(&w, Qt::Key_Control);
    const QString killed = QStringLiteral("You have killed the Slime.");
    // Up to ten blows. Each one moves Alice's clock on by 1100 ms and then waits up to 1200 ms for
    // the kill line, and the loop stops early once that line is heard. Ctrl stays held throughout.
    for (int blow = 0; blow < 10 && !HasLine(a, killed); ++blow) {
        alice->clock.advance(1100);
        WaitFor([&] { return HasLine(a, killed); }, 1200);
    }
    QTest::keyRelease(&w, Qt::Key_Control);
    ASSERT_TRUE(HasLine(a, killed));

    // The expected amounts come from the server's own rule functions, with the experience split
    // two ways. Robin, as the killer, gets each plus killerExtra, and Wren gets each.
    const server::ExperienceShares share =
        server::ShareExperience(server::NpcExperience(server_->world().npcs[slime]), 2);
    ASSERT_GT(share.each, 0);
    EXPECT_TRUE(Hears(a, QStringLiteral("You gain %1 experience.").arg(share.each + share.killerExtra)));
    EXPECT_TRUE(Hears(b, QStringLiteral("You gain %1 experience.").arg(share.each)));
    // Equal to the share alone, so Wren's experience before the kill is taken as zero.
    EXPECT_EQ(server_->player(static_cast<int>(b.state().OwnSlot))->character->exp, share.each);

    // With only two members, one leaving also disbands the party, and Robin is told both.
    Type(b, QStringLiteral("/leave"));
    EXPECT_TRUE(Hears(a, QStringLiteral("Wren has left the party.")));
    EXPECT_TRUE(Hears(a, QStringLiteral("The party has been disbanded.")));
    EXPECT_TRUE(Hears(b, QStringLiteral("You have left the party.")));
}

} // namespace
} // namespace corvel::test
