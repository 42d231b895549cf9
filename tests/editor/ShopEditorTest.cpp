/*
 * Tests the shop editor. The pure helpers turn a ShopRecord's eight trade slots into list lines
 * and write one slot from the Update fields. The dialog tests feed an editshop message through
 * EditorFixture. Trade slots are numbered 1 to 8, while list rows and UpdateShopOffer's row
 * argument start at 0, so row 4 is slot 5. Update writes the selected slot into the client's copy
 * of the shop, and Ok sends the whole shop once its checks pass. A refusal shows a message and
 * keeps the dialog open.
 */
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>

#include "editor/ShopEditorForm.h"
#include "tests/editor/EditorFixture.h"

// The shop editor: its trade list, "Update" per slot, and "Ok".
namespace corvel::test {
namespace {

TEST(ShopEditorForm, TradeListLines) {
    ItemTable items;
    items[1].Name.set("Sword");
    items[2].Name.set("Gold");
    ShopRecord shop;
    EXPECT_EQ(ShopOfferLines(shop, items), std::vector<std::string>(8, "Empty Trade Slot"));
    // A TradeItemRecord holds the give item, give amount, get item and get amount, so slot 2 gives
    // 1 Sword for 100 Gold.
    shop.TradeItem[2] = TradeItemRecord{1, 1, 2, 100};
    shop.TradeItem[3] = TradeItemRecord{3, 5, 0, 7};
    shop.TradeItem[4] = TradeItemRecord{2, -3, 9, 0};
    EXPECT_EQ(ShopOfferLine(shop, 2, items), "2: 1 Sword for 100 Gold");
    // A get item of 0 makes the slot list as empty even when a give item is set.
    EXPECT_EQ(ShopOfferLine(shop, 3, items), "Empty Trade Slot") << "a give item without a get item";
    // Item 9 has no name, so the line ends in a space after the amount.
    EXPECT_EQ(ShopOfferLine(shop, 4, items), "4: -3 Gold for 0 ") << "an unnamed item still lists";
}

TEST(ShopEditorForm, UpdateWritesTheSelectedSlotOrRefusesWhole) {
    ShopRecord shop;
    // Row 4 writes slot 5. "12 coins" reads as 12, and a negative amount is not refused at this
    // step.
    EXPECT_FALSE(UpdateShopOffer(shop, 4, 3, QStringLiteral("12 coins"), 7, QStringLiteral("-2")));
    EXPECT_EQ(shop.TradeItem[5], (TradeItemRecord{3, 12, 7, -2}));
    // Give item 0 is the list's "None" entry and clears the whole slot, whatever the amounts.
    EXPECT_FALSE(UpdateShopOffer(shop, 4, 0, QStringLiteral("1"), 7, QStringLiteral("1")));
    EXPECT_TRUE(shop.TradeItem[5].empty()) << "\"None\" empties the slot";

    const ShopRecord before = shop;
    // 2147483648 is one past the 32-bit maximum the message names.
    EXPECT_EQ(UpdateShopOffer(shop, 0, 1, QStringLiteral("2147483648"), 1, QStringLiteral("1")),
              QStringLiteral("\"Value (Item Give)\" must be a number from -2147483648 to 2147483647."));
    // Row -1 means no line is selected.
    EXPECT_EQ(UpdateShopOffer(shop, -1, 1, QStringLiteral("1"), 1, QStringLiteral("1")),
              QStringLiteral("Choose a trade slot in the list."));
    EXPECT_EQ(shop, before);
}

class ShopEditorTest : public EditorFixture {
protected:
    // Shop 4 is the one being edited, and items 1 and 2 are named so offer lines read as words.
    // Sent() is drained last, so each test sees only what the dialog sends.
    void SetUp() override {
        EditorFixture::SetUp();
        state().ChosenNumber = 4;
        state().ListingShops = true;
        state().Items[1].Name.set("Sword");
        state().Items[2].Name.set("Gold");
        Sent();
    }
    // Builds the server's editshop message for shop 4: the name, the join and leave texts, and a
    // flag of 1 that shows as the checked chkFixesItems. Eight slots of four numbers follow, and
    // only slot 2 holds an offer, 1 Sword for 100 Gold.
    std::string EditShop() {
        MessageBuilder m("editshop");
        m.number(4).text("Smithy").text("Welcome").text("Farewell").number(1);
        for (int slot = 1; slot <= 8; ++slot) {
            if (slot == 2) {
                m.number(1).number(1).number(2).number(100);
            } else {
                m.number(0).number(0).number(0).number(0);
            }
        }
        return m.build();
    }
    template <typename T> T* In(QDialog& d, const char* name) { return Find<T>(&d, name); }
};

TEST_F(ShopEditorTest, UpdateRewritesTheSelectedLineAndOkSendsTheWholeShop) {
    const ModalWatch watch = OnNextModal([&](QDialog& d) {
        EXPECT_EQ(In<QLineEdit>(d, "txtJoinSay")->text(), QStringLiteral("Welcome"));
        EXPECT_TRUE(In<QCheckBox>(d, "chkFixesItems")->isChecked());
        EXPECT_EQ(In<QAbstractButton>(d, "cmdUpdate")->text(), QStringLiteral("Update "));
        QListWidget* list = In<QListWidget>(d, "lstTradeItem");
        ASSERT_EQ(list->count(), 8);
        EXPECT_EQ(list->item(1)->text(), QStringLiteral("2: 1 Sword for 100 Gold"));
        EXPECT_EQ(In<QComboBox>(d, "cmbItemGive")->itemText(0), QStringLiteral("None"));
        EXPECT_EQ(In<QComboBox>(d, "cmbItemGive")->itemText(2), QStringLiteral("2: Gold"));
        EXPECT_EQ(In<QLineEdit>(d, "txtItemGiveValue")->text(), QStringLiteral("1"));
        list->setCurrentRow(4);
        EXPECT_EQ(In<QComboBox>(d, "cmbItemGive")->currentIndex(), 0) << "an empty slot shows its start";
        In<QComboBox>(d, "cmbItemGive")->setCurrentIndex(2);
        // The leading-number rule reads "12abc" as 12.
        In<QLineEdit>(d, "txtItemGiveValue")->setText(QStringLiteral("12abc"));
        In<QComboBox>(d, "cmbItemGet")->setCurrentIndex(1);
        In<QAbstractButton>(d, "cmdUpdate")->click();
        EXPECT_EQ(list->item(4)->text(), QStringLiteral("5: 12 Gold for 1 Sword"));
        // After Update the list returns to row 0, and the fields show that empty slot's offer.
        EXPECT_EQ(list->currentRow(), 0);
        EXPECT_EQ(In<QComboBox>(d, "cmbItemGive")->currentIndex(), 0) << "line 1, now chosen, shows";
        In<QLineEdit>(d, "txtName")->setText(QStringLiteral("Forge"));
        In<QAbstractButton>(d, "cmdOk")->click();
    });
    Feed(EditShop());
    const std::vector<std::string> sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    MessageFields f;
    f.split(sent[0]);
    // The name is field 2 and the slots begin at field 6, four fields each: slot s starts at 6 + 4
    // * (s - 1), so slot 2 is at 10 and slot 5 at 22.
    EXPECT_EQ(f.size(), 1u + 37u + 1u);
    EXPECT_EQ(f[2], "Forge");
    EXPECT_EQ(std::vector<std::string_view>({f[6 + 4], f[6 + 5], f[6 + 6], f[6 + 7]}),
              (std::vector<std::string_view>{"1", "1", "2", "100"}));
    EXPECT_EQ(std::vector<std::string_view>({f[6 + 16], f[6 + 17], f[6 + 18], f[6 + 19]}),
              (std::vector<std::string_view>{"2", "12", "1", "1"}));
    EXPECT_FALSE(state().ListingShops);
}

TEST_F(ShopEditorTest, ChoosingALineShowsItsOfferAndUnnamedItemsAreGreyed) {
    state().Shops[4].Name.set("Smithy");
    const ModalWatch watch = OnNextModal([&](QDialog& d) {
        QComboBox* give = In<QComboBox>(d, "cmbItemGive");
        QComboBox* get = In<QComboBox>(d, "cmbItemGet");
        EXPECT_EQ(give->itemText(3), QStringLiteral("3: (none)"));
        // Unnamed item 3 is listed as "3: (none)" with a foreground colour set, while named item 2
        // has none.
        EXPECT_TRUE(give->itemData(3, Qt::ForegroundRole).isValid()) << "greyed";
        EXPECT_FALSE(give->itemData(2, Qt::ForegroundRole).isValid());
        // All 256 entries are kept whether named or not, so a combo index is the item number
        // itself.
        EXPECT_EQ(give->count(), 256) << "the positions stay the item numbers";

        In<QListWidget>(d, "lstTradeItem")->setCurrentRow(1);
        EXPECT_EQ(give->currentIndex(), 1);
        EXPECT_EQ(In<QLineEdit>(d, "txtItemGiveValue")->text(), QStringLiteral("1"));
        EXPECT_EQ(get->currentIndex(), 2);
        EXPECT_EQ(In<QLineEdit>(d, "txtItemGetValue")->text(), QStringLiteral("100"));
        // Change the price only: the rest of the offer is already in the fields.
        In<QLineEdit>(d, "txtItemGetValue")->setText(QStringLiteral("90"));
        In<QAbstractButton>(d, "cmdUpdate")->click();
        EXPECT_EQ(In<QListWidget>(d, "lstTradeItem")->item(1)->text(),
                  QStringLiteral("2: 1 Sword for 90 Gold"));
        d.reject();
    });
    Feed(EditShop());
}

TEST_F(ShopEditorTest, OkRefusesANegativeAmountTheServerWouldRefuseAndStaysOpen) {
    const ModalWatch watch = OnNextModal([&](QDialog& d) {
        In<QListWidget>(d, "lstTradeItem")->setCurrentRow(2);
        In<QComboBox>(d, "cmbItemGive")->setCurrentIndex(1);
        In<QLineEdit>(d, "txtItemGiveValue")->setText(QStringLiteral("-3"));
        In<QComboBox>(d, "cmbItemGet")->setCurrentIndex(2);
        In<QAbstractButton>(d, "cmdUpdate")->click();
        // Offer 3 (row 2) now gives -3, which Ok refuses. Each message shown is recorded in
        // tc.dialogs.texts.
        In<QAbstractButton>(d, "cmdOk")->click();
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(tc.dialogs.texts.value(0), QStringLiteral("The amounts of offer 3 cannot be negative."));
        In<QLineEdit>(d, "txtName")->setText(QString());
        // An empty name is refused the same way and becomes the second recorded message.
        In<QAbstractButton>(d, "cmdOk")->click();
        EXPECT_EQ(tc.dialogs.texts.value(1), QStringLiteral("The name is empty."));
        EXPECT_TRUE(d.isVisible());
        d.reject();
    });
    Feed(EditShop());
    EXPECT_TRUE(Sent().empty());
    // The name received from the server stays in the client's state, so the refused Ok wrote
    // nothing.
    EXPECT_EQ(state().Shops[4].Name.trimmed(), "Smithy") << "Ok wrote nothing";
}

TEST_F(ShopEditorTest, UpdateThenCancelSendsNothingAndTheServersShopShowsAgain) {
    const ModalWatch watch = OnNextModal([&](QDialog& d) {
        In<QComboBox>(d, "cmbItemGive")->setCurrentIndex(1);
        In<QComboBox>(d, "cmbItemGet")->setCurrentIndex(1);
        // Row 0 is current and both amounts keep their starting "1", so slot 1 becomes 1 of item 1
        // for 1 of item 1.
        In<QAbstractButton>(d, "cmdUpdate")->click();
        In<QAbstractButton>(d, "cmdCancel")->click();
    });
    Feed(EditShop());
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(state().Shops[4].TradeItem[1], (TradeItemRecord{1, 1, 1, 1}))
        << "the client's copy keeps the update";

    state().ListingShops = true;
    const ModalWatch again = OnNextModal([&](QDialog& d) {
        // The new editshop message fills the dialog afresh, so slot 1 shows as empty again, as the
        // server has it.
        EXPECT_EQ(In<QListWidget>(d, "lstTradeItem")->item(0)->text(), QStringLiteral("Empty Trade Slot"));
        d.reject();
    });
    Feed(EditShop());
}

} // namespace
} // namespace corvel::test
