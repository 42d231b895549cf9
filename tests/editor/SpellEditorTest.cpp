/*
 * Tests the spell editor. FillSpellEditor and ConfirmSpell move a SpellRecord into form fields and
 * back, and the spell's type decides which of two data frames, vitals or give item, the fields
 * use. The dialog tests feed an editspell message and read the SAVESPELL reply. In both messages
 * the fields run number, name, class, level, type and three data values. ConfirmSpell yields
 * nothing when it accepts and a message when it refuses, and a refusal leaves the record
 * untouched.
 */
#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QScrollBar>

#include "editor/SpellEditorForm.h"
#include "tests/editor/EditorFixture.h"

// The spell editor: the class list from the classes the server sent, the two
// data frames, and "Data2" kept for vital spells.
namespace corvel::test {
namespace {

SpellRecord Spell(int classReq, int level, int type, int d1, int d2, int d3) {
    SpellRecord s;
    s.Name.set("Spell");
    s.ClassReq = static_cast<std::uint8_t>(classReq);
    s.LevelReq = static_cast<std::uint8_t>(level);
    s.Type = static_cast<std::uint8_t>(type);
    s.Data1 = static_cast<std::int16_t>(d1);
    s.Data2 = static_cast<std::int16_t>(d2);
    s.Data3 = static_cast<std::int16_t>(d3);
    return s;
}

TEST(SpellEditorForm, GiveItemToAddHpKeepsTheAmountAndZeroesData3) {
    // Type 6 uses the give-item frame, where Data1 is the item and Data2 the amount.
    SpellRecord spell = Spell(0, 5, 6, 12, 40, 9);
    SpellEditorForm f = FillSpellEditor(spell, 4);
    EXPECT_EQ(f.itemNum, 12);
    EXPECT_EQ(f.itemValue, 40);
    f.type = 0;
    f.vitalMod = 30;
    EXPECT_FALSE(ConfirmSpell(f, 4, spell));
    // Switching to type 0 writes the vital modifier to Data1, keeps Data2 at 40 and zeroes Data3.
    EXPECT_EQ(spell, Spell(0, 5, 0, 30, 40, 0));

    f.type = 6;
    f.itemNum = 3;
    f.itemValue = 7;
    EXPECT_FALSE(ConfirmSpell(f, 4, spell));
    EXPECT_EQ(spell, Spell(0, 5, 6, 3, 7, 0));
}

TEST(SpellEditorForm, StoredValuesOutsideTheListsShowNothingAndOkRefuses) {
    SpellRecord spell = Spell(9, 0, 7, 0, 0, 0);
    const SpellRecord before = spell;
    const SpellEditorForm f = FillSpellEditor(spell, 4);
    // Class 9 and type 7 have no list entries, so nothing is selected (-1), and a level of 0 shows
    // as 1.
    EXPECT_EQ(f.classReq, -1);
    EXPECT_EQ(f.type, -1);
    EXPECT_EQ(f.levelReq, 1) << "a level of 0 cannot be shown";
    EXPECT_EQ(SpellFrameFor(f.type), SpellDataFrame::Vitals);
    // The class is checked before the type, so the type message appears only once a class is
    // chosen.
    EXPECT_EQ(ConfirmSpell(f, 4, spell), QStringLiteral("Choose the class that may learn the spell."));
    SpellEditorForm g = f;
    g.classReq = 1;
    EXPECT_EQ(ConfirmSpell(g, 4, spell), QStringLiteral("Choose the spell's type in the list."));
    EXPECT_EQ(spell, before);
}

class SpellEditorTest : public EditorFixture {
protected:
    template <typename T> T* In(QDialog& d, const char* name) { return Find<T>(&d, name); }
};

TEST_F(SpellEditorTest, ListsTheClassesAndNamesTheItemGiven) {
    // Classes 0 to 2 exist, so the list holds "All Classes" plus three names, and a list index
    // equals the class number sent.
    state().Classes.reset(2);
    state().HighestClass = 2;
    const char* names[] = {"Warrior", "Mage", "Ranger"};
    for (int c = 0; c < 3; ++c) state().Classes.find(c)->Name.set(names[c]);
    state().Items[4].Name.set("Bread");
    state().ChosenNumber = 3;
    state().ListingSpells = true;
    Sent();
    const ModalWatch watch = OnNextModal([&](QDialog& d) {
        QComboBox* classes = In<QComboBox>(d, "cmbClassReq");
        ASSERT_EQ(classes->count(), 4);
        EXPECT_EQ(classes->itemText(0), QStringLiteral("All Classes"));
        EXPECT_EQ(classes->itemText(3), QStringLiteral("Ranger"));
        EXPECT_EQ(classes->currentIndex(), 0);
        EXPECT_TRUE(In<QGroupBox>(d, "fraGiveItem")->isVisible());
        EXPECT_FALSE(In<QGroupBox>(d, "fraVitals")->isVisible());
        In<QScrollBar>(d, "scrlItemNum")->setValue(4);
        // Moving the item bar renames the frame's title and changes Data1 in the reply from 1 to
        // 4.
        EXPECT_EQ(In<QGroupBox>(d, "fraGiveItem")->title(), QStringLiteral("Give Item Bread"));
        classes->setCurrentIndex(2);
        In<QAbstractButton>(d, "cmdOk")->click();
    });
    Feed(Msg({"editspell", "3", "Summon", "0", "1", "6", "1", "10", "0"}));
    EXPECT_EQ(Sent(),
              std::vector<std::string>{Wire({"SAVESPELL", "3", "Summon", "2", "1", "6", "4", "10", "0"})});
    EXPECT_FALSE(state().ListingSpells);
}

TEST_F(SpellEditorTest, CancelSendsNothing) {
    state().ChosenNumber = 3;
    state().ListingSpells = true;
    Sent();
    const ModalWatch watch = OnNextModal([&](QDialog& d) {
        // Type 0 in the message below selects the vitals frame.
        EXPECT_TRUE(In<QGroupBox>(d, "fraVitals")->isVisible());
        d.findChild<QAbstractButton*>(QStringLiteral("cmdCancel"))->click();
    });
    Feed(Msg({"editspell", "3", "Heal", "0", "1", "0", "20", "0", "0"}));
    EXPECT_TRUE(Sent().empty());
    EXPECT_FALSE(state().ListingSpells);
}

} // namespace
} // namespace corvel::test
