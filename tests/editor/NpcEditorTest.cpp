/*
 * Tests the NPC editor in two layers. First come the form functions that copy an NpcRecord into
 * editable fields and back, along with the StartHp and ExpGiven formulas. Then comes the dialog
 * itself, driven through EditorFixture: a server message passed to Feed opens the modal editor,
 * the OnNextModal callback works its widgets while it is open, and Sent() then returns what the
 * client sent. ConfirmNpc yields nothing when it accepts and the message to show when it refuses.
 */
#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>

#include "editor/NpcEditorForm.h"
#include "tests/editor/EditorFixture.h"

// The NPC editor: its fields, the derived "Start HP" and "Exp Given", and
// what "Ok" writes and sends.
namespace corvel::test {
namespace {

TEST(NpcEditorForm, TypedNumbersFollowTheLeadingNumberRuleAndMustFitTheirFields) {
    NpcRecord npc;
    npc.Name.set("Rat");
    NpcEditorForm f = FillNpcEditor(npc);
    EXPECT_EQ(f.spawnSecs, QStringLiteral(" 0"));
    // Text fields keep only their leading number, so "30 seconds" reads as 30 and "12.5" as 12.
    f.spawnSecs = QStringLiteral("30 seconds");
    f.dropChance = QStringLiteral("12.5");
    f.dropNum = 0;
    EXPECT_FALSE(ConfirmNpc(f, npc));
    EXPECT_EQ(npc.SpawnSecs, 30);
    EXPECT_EQ(npc.DropChance, 12);
    EXPECT_EQ(npc.DropNum, 0) << "no drop item";

    const NpcRecord before = npc;
    // 40000 is past the 16-bit range the message names, so Ok is refused.
    f.dropChance = QStringLiteral("40000");
    EXPECT_EQ(ConfirmNpc(f, npc),
              QStringLiteral("\"Drop Item Chance 1 out of\" must be a number from -32768 to 32767."));
    f.dropChance = QStringLiteral("1");
    // Too large for the spawn field, so this is refused too; its message is not compared here.
    f.spawnSecs = QStringLiteral("3000000000");
    EXPECT_TRUE(ConfirmNpc(f, npc));
    f.spawnSecs = QStringLiteral("1");
    f.behavior = 5;
    EXPECT_EQ(ConfirmNpc(f, npc), QStringLiteral("Choose an entry in the \"Behavior\" list."));
    // None of the three refusals changed the record.
    EXPECT_EQ(npc, before);
}

TEST(NpcEditorForm, TheDerivedLabels) {
    // StartHp is the product of its arguments and ExpGiven is twice that: 100 * 50 gives 5000 and
    // 10000, and 255 * 255 gives 65025 and 130050.
    EXPECT_EQ(StartHp(100, 50), 5000);
    EXPECT_EQ(ExpGiven(100, 50), 10000);
    EXPECT_EQ(StartHp(255, 255), 65025);
    EXPECT_EQ(ExpGiven(255, 255), 130050);
    EXPECT_EQ(ExpGiven(0, 255), 0);

    NpcRecord npc;
    npc.DropValue = 300; // more than the scroll bar shows
    npc.Range = 0;
    npc.Behavior = 9;
    const NpcEditorForm f = FillNpcEditor(npc);
    // Stored values the widgets cannot hold are not shown as they are. A drop value past the
    // scroll bar shows as 1, and a behavior with no list entry selects nothing (-1).
    EXPECT_EQ(f.dropValue, 1);
    EXPECT_EQ(f.range, 0);
    EXPECT_EQ(f.behavior, -1);
}

class NpcEditorTest : public EditorFixture {
protected:
    template <typename T> T* In(QDialog& d, const char* name) { return Find<T>(&d, name); }
};

TEST_F(NpcEditorTest, ShowsTheNpcComputesTheDerivedValuesAndOkSendsIt) {
    state().ChosenNumber = 9;
    state().ListingNpcs = true;
    state().Items[4].Name.set("Pelt");
    // Read once to discard anything sent earlier, so the check after Feed sees only the dialog's
    // message.
    Sent();
    const ModalWatch watch = OnNextModal([&](QDialog& d) {
        EXPECT_EQ(d.objectName(), QStringLiteral("frmNpcEditor"));
        EXPECT_EQ(In<QLineEdit>(d, "txtName")->text(), QStringLiteral("Wolf"));
        EXPECT_EQ(In<QLineEdit>(d, "txtAttackSay")->text(), QStringLiteral("Grr!"));
        EXPECT_EQ(In<QLineEdit>(d, "txtSpawnSecs")->text(), QStringLiteral(" 30"));
        EXPECT_EQ(In<QComboBox>(d, "cmbBehavior")->currentText(), QStringLiteral("Attack when attacked"));
        EXPECT_EQ(In<QLabel>(d, "lblItemName")->text(), QStringLiteral("Pelt"));
        In<QScrollBar>(d, "scrlNum")->setValue(5);
        // Item 5 was never named, so the label falls back to "(none)". Moving back to 4 restores
        // the item the message chose.
        EXPECT_EQ(In<QLabel>(d, "lblItemName")->text(), QStringLiteral("(none)")) << "an item never defined";
        In<QScrollBar>(d, "scrlNum")->setValue(4);
        EXPECT_EQ(In<QLabel>(d, "lblStartHP")->text(), QStringLiteral("5000"));
        EXPECT_EQ(In<QLabel>(d, "lblExpGiven")->text(), QStringLiteral("10000"));
        In<QScrollBar>(d, "scrlSTR")->setValue(255);
        In<QScrollBar>(d, "scrlDEF")->setValue(255);
        EXPECT_EQ(In<QLabel>(d, "lblStartHP")->text(), QStringLiteral("65025"));
        EXPECT_EQ(In<QLabel>(d, "lblExpGiven")->text(), QStringLiteral("130050"));
        In<QScrollBar>(d, "scrlSPEED")->setValue(3);
        EXPECT_EQ(In<QLabel>(d, "lblSPEED")->text(), QStringLiteral(" 3"));
        // Speed changes its own label but not Exp Given.
        EXPECT_EQ(In<QLabel>(d, "lblExpGiven")->text(), QStringLiteral("130050"));
        In<QLineEdit>(d, "txtSpawnSecs")->setText(QStringLiteral("30abc"));
        In<QAbstractButton>(d, "cmdOk")->click();
    });
    Feed(Msg({"editnpc", "9", "Wolf", "Grr!", "2", "30", "1", "4", "10", "4", "1", "100", "50", "0", "0"}));
    // The reply repeats the received fields except for the three moved scroll bars (255, 255, 3),
    // and "30abc" goes out as 30.
    EXPECT_EQ(Sent(), std::vector<std::string>{Wire({"SAVENPC", "9", "Wolf", "Grr!", "2", "30", "1", "4",
                                                     "10", "4", "1", "255", "255", "3", "0"})});
    EXPECT_FALSE(state().ListingNpcs);
}

TEST_F(NpcEditorTest, CancelSendsNothing) {
    state().ChosenNumber = 2;
    state().ListingNpcs = true;
    Sent();
    const ModalWatch watch = OnNextModal([&](QDialog& d) {
        In<QScrollBar>(d, "scrlSprite")->setValue(5);
        In<QAbstractButton>(d, "cmdCancel")->click();
    });
    Feed(Msg({"editnpc", "2", "Rat", "", "1", "5", "0", "1", "0", "0", "0", "1", "1", "1", "1"}));
    EXPECT_TRUE(Sent().empty());
    EXPECT_FALSE(state().ListingNpcs);
    // The sprite keeps the 1 from the server's message, even though the dialog moved it to 5
    // before Cancel.
    EXPECT_EQ(state().Npcs[2].Sprite, 1);
}

} // namespace
} // namespace corvel::test
