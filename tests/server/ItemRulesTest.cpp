/*
 * Unit tests of the pure rule functions behind shops, repairs, spells, parties and equipment. The
 * Shop fixture defines four items in its own table and plans deals against a local inventory and
 * worn array. ApplyDeal writes a plan's slot changes back so that a later plan sees the result. A
 * trade offer lists the item and amount the player gives, then the item and amount received.
 * Refused plans are checked for their problem code and, where it matters, for an empty change
 * list.
 */
#include <gtest/gtest.h>
#include <limits>

#include "model/Codes.h"
#include "server/rules/Equipment.h"
#include "server/rules/Parties.h"
#include "server/rules/Spellcasting.h"
#include "server/rules/Trading.h"

// The rules behind shops, repairs, spells, parties and equipment.
namespace corvel::server {
namespace {

class Shop : public ::testing::Test {
protected:
    void SetUp() override {
        Define(1, "Gold", ItemType::Currency);
        // Data1 20 is the sword's full durability, which a bought sword receives.
        Define(2, "Sword", ItemType::Weapon, 20, 4);
        Define(3, "Red Potion", ItemType::PotionAddHP, 25);
        Define(4, "Silver", ItemType::Currency);
    }
    void Define(long n, const char* name, ItemType type, std::int16_t data1 = 0, std::int16_t data2 = 0) {
        items[n].Name.set(name);
        items[n].Type = static_cast<std::uint8_t>(type);
        items[n].Data1 = data1;
        items[n].Data2 = data2;
    }
    // Planning alone changes nothing; only ApplyDeal writes to the inventory.
    Deal Plan(TradeItemRecord offer) { return PlanDeal(inv, worn, offer, items); }
    void ApplyDeal(const Deal& d) {
        for (const auto& [slot, item] : d.changes) inv[slot] = item;
    }
    ItemDefinitions items;
    Inventory inv;
    WornSlots worn{};
};

TEST_F(Shop, BuyingTakesThePriceAndGivesANewPiece) {
    inv[1] = {1, 250, 0};
    // Pays 100 of 250 Gold for 1 sword: the Gold stack keeps 150.
    Deal d = Plan({1, 100, 2, 1});
    ASSERT_EQ(d.problem, DealProblem::None);
    ApplyDeal(d);
    EXPECT_EQ(inv[1], (InventorySlot{1, 150, 0}));
    EXPECT_EQ(inv[2], (InventorySlot{2, 0, 20})) << "a bought sword has its full durability";

    // Spending the last coin frees the slot, and the goods may land in it.
    d = Plan({1, 150, 3, 2});
    // Paying all 150 Gold empties slot 1, so the first potion takes it and the second goes to slot
    // 3, the next free slot after the sword; potions do not stack.
    ASSERT_EQ(d.problem, DealProblem::None);
    ApplyDeal(d);
    EXPECT_EQ(inv[1], (InventorySlot{3, 0, 0}));
    EXPECT_EQ(inv[3], (InventorySlot{3, 0, 0}));
}

TEST_F(Shop, RefusedDealsChangeNothing) {
    inv[1] = {1, 99, 0};
    EXPECT_EQ(Plan({1, 100, 2, 1}).problem, DealProblem::CannotPay);
    // The player has no sword to give, so it counts as not paying.
    EXPECT_EQ(Plan({2, 1, 1, 60}).problem, DealProblem::CannotPay) << "no sword to sell";
    // Items 9 and 200 are not defined, so both offers are bad.
    EXPECT_EQ(Plan({9, 1, 2, 1}).problem, DealProblem::BadOffer);
    EXPECT_EQ(Plan({1, 1, 200, 1}).problem, DealProblem::BadOffer);

    // Filling every slot but the Gold leaves no empty slot.
    for (long s = 2; s <= LIMIT_INVENTORY; ++s) inv[s] = {3, 0, 0};
    // Paying 10 of 99 leaves 89 in slot 1, so no slot frees up.
    EXPECT_EQ(Plan({1, 10, 2, 1}).problem, DealProblem::NoRoom) << "the coins stay: a stack of 89 is left";
    // Silver cannot join the Gold stack, so it needs a slot of its own.
    EXPECT_EQ(Plan({1, 10, 4, 5}).problem, DealProblem::NoRoom) << "a new currency needs a slot";
    const Deal d = Plan({1, 99, 2, 1});
    EXPECT_EQ(d.problem, DealProblem::None) << "paying every coin frees the slot the sword needs";
    EXPECT_TRUE(Plan({1, 10, 2, 1}).changes.empty());

    inv[1] = {1, std::numeric_limits<std::int32_t>::max() - 5, 0};
    // Adding 10 to a stack 5 below the 32-bit maximum would overflow, so the plan is refused.
    EXPECT_EQ(Plan({3, 1, 1, 10}).problem, DealProblem::NoRoom) << "a stack never wraps round";
}

TEST_F(Shop, SellingPrefersPiecesNotWorn) {
    inv[1] = {2, 0, 20};
    inv[2] = {2, 0, 7};
    inv[3] = {1, 10, 0};
    // Worn entry 0 (the weapon) points at inventory slot 1.
    worn[0] = 1;
    // Selling one sword for 60 Gold takes the unworn one in slot 2 and adds 60 to the 10 in slot
    // 3, giving 70.
    const Deal d = Plan({2, 1, 1, 60});
    ASSERT_EQ(d.problem, DealProblem::None);
    ApplyDeal(d);
    EXPECT_EQ(inv[1].Num, 2) << "the worn sword stays";
    EXPECT_EQ(inv[2], InventorySlot{});
    EXPECT_EQ(inv[3], (InventorySlot{1, 70, 0}));
}

TEST_F(Shop, OfferLinesCountOnlyCompleteOffers) {
    ShopRecord shop;
    shop.TradeItem[1] = {1, 100, 2, 1};
    shop.TradeItem[2] = {1, 15, 3, 1};
    shop.TradeItem[4] = {2, 1, 1, 60};
    EXPECT_EQ(OfferAtLine(shop, 3), &shop.TradeItem[4]);
    EXPECT_EQ(OfferAtLine(shop, 1), &shop.TradeItem[1]);
    for (long line : {0L, 4L, -1L, 9L}) EXPECT_EQ(OfferAtLine(shop, line), nullptr) << line;
    EXPECT_EQ(ShopCurrency(shop, items), 1);
    // With no offers, item 1 is chosen over Silver, item 4.
    EXPECT_EQ(ShopCurrency(ShopRecord{}, items), 1) << "else the first currency defined";
}

TEST_F(Shop, CurrencyIsTakenOverSeveralStacks) {
    inv[4] = {1, 30, 0};
    inv[9] = {1, 30, 0};
    // Stacks are taken in slot order: 30 from slot 4 empties it, and the other 20 come from slot
    // 9, leaving 10.
    Payment p = TakeCurrency(inv, 1, 50);
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.changes, (SlotChanges{{4, InventorySlot{}}, {9, InventorySlot{1, 10, 0}}}));
    // 61 is more than the 60 held, so nothing is taken.
    EXPECT_FALSE(TakeCurrency(inv, 1, 61).ok);
    EXPECT_TRUE(TakeCurrency(inv, 1, 61).changes.empty());
    EXPECT_TRUE(TakeCurrency(inv, 1, 0).ok);
}

TEST_F(Shop, RepairsCostPerPointRestored) {
    struct Case {
        InventorySlot slot;
        RepairProblem problem;
        std::int32_t cost;
    } cases[] = {
        {{2, 0, 5}, RepairProblem::None, 30},        {{2, 0, 19}, RepairProblem::None, 2},
        {{2, 0, 20}, RepairProblem::Perfect, 0},     {{2, 0, 0}, RepairProblem::Perfect, 0}, // never wears
        {{3, 0, 0}, RepairProblem::CannotRepair, 0}, {{1, 50, 0}, RepairProblem::CannotRepair, 0},
        {{0, 0, 0}, RepairProblem::NothingThere, 0}, {{77, 0, 3}, RepairProblem::NothingThere, 0},
    };
    for (const Case& c : cases) {
        const RepairQuote q = QuoteRepair(c.slot, items);
        EXPECT_EQ(q.problem, c.problem) << int(c.slot.Num) << "/" << c.slot.Dur;
        EXPECT_EQ(q.cost, c.cost) << int(c.slot.Num) << "/" << c.slot.Dur;
    }
    // restored is the durability after repair, the full 20, not the 15 points added.
    EXPECT_EQ(QuoteRepair({2, 0, 5}, items).restored, 20);
}

TEST(SpellRules, LearningAndCasting) {
    SpellRecord fire;
    fire.Name.set("Fireball");
    // ClassReq holds the class plus one, and 0 allows every class.
    fire.ClassReq = 2; // class 1 only
    fire.LevelReq = 3;
    EXPECT_EQ(SpellManaCost(fire), 15);
    EXPECT_EQ(SpellIntervalMs(fire), 1300);

    KnownSpells known{};
    long slot = 0;
    // CheckLearn takes the known list, the spell number, its record, the class and the level, and
    // writes the free slot it found.
    EXPECT_EQ(CheckLearn(known, 4, &fire, 0, 5, &slot), SpellProblem::WrongClass);
    EXPECT_EQ(CheckLearn(known, 4, &fire, 1, 2, &slot), SpellProblem::TooLowLevel);
    known[0] = 9;
    EXPECT_EQ(CheckLearn(known, 4, &fire, 1, 3, &slot), SpellProblem::None);
    // Known slot 1 is taken by spell 9, so the slot found is 2, counted from 1.
    EXPECT_EQ(slot, 2);
    known[1] = 4;
    // Slot 2 now holds spell 4, the spell being learned.
    EXPECT_EQ(CheckLearn(known, 4, &fire, 1, 3, &slot), SpellProblem::AlreadyKnown);
    EXPECT_EQ(CheckLearn(known, 0, &fire, 1, 3, &slot), SpellProblem::NoSpell);
    EXPECT_EQ(CheckLearn(known, 5, nullptr, 1, 3, &slot), SpellProblem::NoSpell);
    known.fill(7);
    EXPECT_EQ(CheckLearn(known, 4, &fire, 1, 3, &slot), SpellProblem::NoFreeSlot);

    const std::int64_t now = 10'000;
    // CheckCast takes the record, class, level, mana, the time the spell is ready again and the
    // current time; it passes with exactly 15 mana and a ready time equal to now.
    EXPECT_EQ(CheckCast(&fire, 1, 3, 15, now, now), SpellProblem::None);
    EXPECT_EQ(CheckCast(&fire, 1, 3, 14, now, now), SpellProblem::NotEnoughMana);
    EXPECT_EQ(CheckCast(&fire, 1, 3, 15, now + 1, now), SpellProblem::NotReady);
    EXPECT_EQ(CheckCast(&fire, 2, 3, 99, 0, now), SpellProblem::WrongClass);
    EXPECT_EQ(CheckCast(&fire, 1, 2, 99, 0, now), SpellProblem::TooLowLevel);
    EXPECT_EQ(CheckCast(nullptr, 1, 3, 99, 0, now), SpellProblem::NoSpell);
    fire.ClassReq = 0;
    EXPECT_EQ(CheckCast(&fire, 6, 3, 99, 0, now), SpellProblem::None) << "all classes";
}

TEST(PartyRules, KillExperienceIsSharedWithTheRestToTheKiller) {
    EXPECT_EQ(ShareExperience(100, 1).each, 100);
    const ExperienceShares three = ShareExperience(100, 3);
    // 100 among 3 gives 33 each; the leftover 1 goes to the killer.
    EXPECT_EQ(three.each, 33);
    EXPECT_EQ(three.killerExtra, 1);
    // 2 among 4 gives 0 each, so the killer gets both points.
    EXPECT_EQ(ShareExperience(2, 4).each, 0);
    EXPECT_EQ(ShareExperience(2, 4).killerExtra, 2);
    EXPECT_EQ(ShareExperience(0, 2).each, 0);
}

TEST(EquipmentRules, EachKindHasItsWornSlot) {
    // Worn indexes 0 to 3 are weapon, armour, helmet and shield; any other kind gives -1.
    EXPECT_EQ(WornIndexFor(static_cast<int>(ItemType::Weapon)), 0);
    EXPECT_EQ(WornIndexFor(static_cast<int>(ItemType::Armor)), 1);
    EXPECT_EQ(WornIndexFor(static_cast<int>(ItemType::Helmet)), 2);
    EXPECT_EQ(WornIndexFor(static_cast<int>(ItemType::Shield)), 3);
    for (ItemType t :
         {ItemType::None, ItemType::PotionAddHP, ItemType::Key, ItemType::Currency, ItemType::Spell})
        EXPECT_EQ(WornIndexFor(static_cast<int>(t)), -1);
}

} // namespace
} // namespace corvel::server
