#include <gtest/gtest.h>
#include <limits>

#include "model/ClientState.h"
#include "model/Codes.h"
#include "windows/Casting.h"
#include "windows/DropAmount.h"
#include "windows/ListLines.h"

// The plain logic behind the in-game windows: list lines, the drop amount,
// what the drop button does, and the client's own cast checks.
namespace corvel {
namespace {

class Lines : public ::testing::Test {
protected:
    void SetUp() override {
        s.OwnSlot = 1;
        Item(1, "Gold", ItemType::Currency);
        Item(7, "Sword", ItemType::Weapon);
        Item(9, "Red Potion", ItemType::PotionAddHP);
    }
    void Item(long n, const char* name, ItemType type) {
        s.Items[n].Name.set(name);
        s.Items[n].Type = static_cast<std::uint8_t>(type);
    }
    PlayerRecord& own() { return *s.Own(); }
    ClientState s;
};

TEST_F(Lines, AnEmptyInventoryListsFiftyFreeSlots) {
    const auto lines = InventoryLines(s);
    ASSERT_EQ(lines.size(), 50u);
    for (const auto& line : lines) EXPECT_EQ(line, "<free inventory slot>");
    s.OwnSlot = 0; // before the login answer: still 50 free lines
    EXPECT_EQ(InventoryLines(s), lines);
}

TEST_F(Lines, InventoryNamesAmountsAndWornMarks) {
    own().Inv[1] = {7, 0, 10};
    own().Inv[2] = {9, 0, 0};
    own().Inv[3] = {1, 250, 0};
    own().Inv[4] = {1, 5, 0};
    own().Inv[5] = {200, 0, 0}; // a number the client has no definition for: shown with a blank name
    own().WornEquipment[1] = 1;
    own().WornEquipment[3] = 4; // worn currency shows its amount and no mark
    const auto lines = InventoryLines(s);
    EXPECT_EQ(lines[0], "1: Sword (worn)");
    EXPECT_EQ(lines[1], "2: Red Potion");
    EXPECT_EQ(lines[2], "3: Gold (250)");
    EXPECT_EQ(lines[3], "4: Gold (5)");
    EXPECT_EQ(lines[4], "5: ");
    EXPECT_EQ(lines[5], "<free inventory slot>");
}

TEST_F(Lines, SpellListHasTwentyLinesNumberedBySlot) {
    s.Spells[4].Name.set("Fireball");
    own().Spell[2] = 4;
    const auto lines = SpellLines(s);
    ASSERT_EQ(lines.size(), 20u);
    EXPECT_EQ(lines[0], "<free spells slot>");
    EXPECT_EQ(lines[1], "2: Fireball");
    for (std::size_t i = 2; i < 20; ++i) EXPECT_EQ(lines[i], "<free spells slot>");
}

TEST_F(Lines, RepairListShowsEverySlotWornOrNot) {
    own().Inv[1] = {7, 0, 3};
    own().WornEquipment[1] = 1;
    const auto lines = RepairLines(s);
    ASSERT_EQ(lines.size(), 50u);
    EXPECT_EQ(lines[0], "1: Sword");
    for (std::size_t i = 1; i < 50; ++i) EXPECT_EQ(lines[i], "Unused Slot");
}

TEST_F(Lines, TradeLinesSkipEmptyOffers) {
    s.Shops[3].Name.set("Smithy");
    TradeOffer offer;
    offer.Shop = 3;
    offer.Offers[1] = {1, 100, 7, 1};
    offer.Offers[2] = {1, 15, 0, 1}; // nothing to get: no line
    offer.Offers[3] = {0, 0, 9, 1};  // nothing to give: no line
    offer.Offers[4] = {7, 1, 1, 60};
    offer.Offers[8] = {1, 25, 9, 2};
    EXPECT_EQ(TradeLines(s, offer),
              (std::vector<std::string>{"Give Smithy 100 Gold for 1 Sword", "Give Smithy 1 Sword for 60 Gold",
                                        "Give Smithy 25 Gold for 2 Red Potion"}));
    EXPECT_TRUE(TradeLines(s, TradeOffer{3, false, {}}).empty());
}

TEST(TrainingChoices, AreTheFourStatisticsInCodeOrder) {
    EXPECT_EQ(TrainingLines(), (std::vector<std::string>{"Strength", "Defense", "Magic", "Speed"}));
}

TEST(DropAmountSteps, StayBetweenOneAndTheAmountHeld) {
    DropAmount a;
    a.Clamp(250);
    EXPECT_EQ(DropAmount::Text(a.value(), 250), "1/250");
    a.Add(1000, 250);
    EXPECT_EQ(DropAmount::Text(a.value(), 250), "250/250");
    a.Add(-1000, 250);
    EXPECT_EQ(a.value(), 1);
    a.Add(10, 250);
    a.Add(10, 250);
    EXPECT_EQ(DropAmount::Text(a.value(), 250), "21/250");

    DropAmount none;
    none.Add(100, 0); // a slot holding nothing still offers 1
    EXPECT_EQ(DropAmount::Text(none.value(), 0), "1/0");
    none.Add(-1, -5);
    EXPECT_EQ(none.value(), 1);

    constexpr std::int32_t kMost = std::numeric_limits<std::int32_t>::max();
    DropAmount big;
    big.Add(kMost, kMost);
    big.Add(1000, kMost); // no wrap round at the top of the range
    EXPECT_EQ(big.value(), kMost);
}

TEST_F(Lines, DropAsksForCurrencyDropsOthersWholeAndIgnoresFreeSlots) {
    own().Inv[3] = {1, 250, 0};
    own().Inv[12] = {7, 0, 5};
    EXPECT_EQ(DropChoice(s, 3), DropKind::AskAmount);
    EXPECT_EQ(DropChoice(s, 12), DropKind::Whole);
    for (long slot : {0L, 1L, 51L}) EXPECT_EQ(DropChoice(s, slot), DropKind::Nothing) << slot;
}

TEST_F(Lines, CastChecksInTheirOrder) {
    own().Spell[2] = 4;
    own().AttackTick = 5000;
    struct Case {
        long slot;
        std::int64_t now;
        std::uint8_t moving;
        CastCheck expected;
    } cases[] =
        {
            {1, 9000, 0, CastCheck::NoSpell},
            {1, 5500, 1, CastCheck::NoSpell}, // a free slot says so even when the timer would refuse
            {0, 9000, 0, CastCheck::NoSpell}, // no line selected
            {21, 9000, 0, CastCheck::NoSpell},
            {2, 6000, 0, CastCheck::TooSoon}, // not more than a second since the last attack or cast
            {2, 6000, 1, CastCheck::TooSoon},
            {2, 6001, 1, CastCheck::Walking},
            {2, 6001, 0, CastCheck::Allowed},
        };
    for (const Case& c : cases) {
        own().Moving = c.moving;
        EXPECT_EQ(CheckCast(own(), c.slot, c.now), c.expected) << c.slot << " at " << c.now;
    }
}

} // namespace
} // namespace corvel
