/*
 * Drives the index window through a client in the game. Feeding an editor message such as
 * "itemeditor" sets that kind's Listing mark and fills the list. Ok sends one request per marked
 * kind, and Cancel, the close button or Escape drop every mark. A bare Sent() before a click
 * throws away what was already sent, so the next Sent() holds only that click's messages. The last
 * test checks the line helpers without a window.
 */
#include <QAbstractButton>
#include <QListWidget>
#include <QTest>

#include "editor/DefinitionLists.h"
#include "editor/IndexWindow.h"
#include "tests/editor/EditorFixture.h"

// The index of definitions: filled by the server's editor messages, "Ok"
// asks for the picked definition of every kind being edited.
namespace corvel::test {
namespace {

class Index : public EditorFixture {
protected:
    IndexWindow* index() { return editors().index(); }
    QAbstractButton* Button(const char* name) { return Find<QAbstractButton>(index(), name); }
};

// Row n holds definition n + 1, so 255 rows cover numbers 1 to 255. Item 1's leading blank is
// trimmed, and item 2, never named, shows as "2: ".
TEST_F(Index, ListsAllTwoHundredFiftyFiveDefinitionsWithTheFirstSelected) {
    state().Items[1].Name.set(" Bread");
    state().Items[255].Name.set("Crown");
    Feed(Msg({"itemeditor"}));
    EXPECT_TRUE(state().ListingItems);
    ASSERT_TRUE(index());
    EXPECT_TRUE(index()->isVisible());
    EXPECT_EQ(index()->windowTitle(), QStringLiteral("Corvel: Duskmoor"));
    const QListWidget* list = index()->list();
    ASSERT_EQ(list->count(), 255);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("1: Bread"));
    EXPECT_EQ(list->item(1)->text(), QStringLiteral("2: "));
    EXPECT_EQ(list->item(254)->text(), QStringLiteral("255: Crown"));
    EXPECT_EQ(list->currentRow(), 0);

    // Another kind refills the same window and keeps the first mark.
    state().Npcs[3].Name.set("Wolf");
    // NPC 3 lands in row 2, and the item mark set by the first feed is still on.
    Feed(Msg({"npceditor"}));
    EXPECT_EQ(index()->list()->item(2)->text(), QStringLiteral("3: Wolf"));
    EXPECT_TRUE(state().ListingItems);
    EXPECT_TRUE(state().ListingNpcs);
}

TEST_F(Index, OkSendsOneRequestPerKindBeingEditedWithThePickedNumber) {
    Feed(Msg({"itemeditor"}));
    // Row 9 is definition 10, which becomes ChosenNumber on Ok.
    index()->list()->setCurrentRow(9);
    Sent();
    Button("cmdOk")->click();
    EXPECT_EQ(state().ChosenNumber, 10);
    EXPECT_EQ(Sent(), std::vector<std::string>{Wire({"EDITITEM", "10"})});
    // The index is removed by a deferred delete, so posted deletions are run before index() is
    // checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(index()) << "the index closes";
    EXPECT_TRUE(state().ListingItems) << "the editor clears its own mark";

    // The item mark is still set from before, so with two kinds marked one Ok sends EDITITEM and
    // EDITNPC, both carrying 5 from row 4.
    Feed(Msg({"npceditor"}));
    index()->list()->setCurrentRow(4);
    Button("cmdOk")->click();
    EXPECT_EQ(Sent(), (std::vector<std::string>{Wire({"EDITITEM", "5"}), Wire({"EDITNPC", "5"})}));
}

// Two kinds are marked before Cancel, so the test shows that every mark is dropped and not only
// the last one fed.
TEST_F(Index, CancelAndTheCloseButtonDropEveryMarkAndSendNothing) {
    Feed(Msg({"shopeditor"}));
    Feed(Msg({"spelleditor"}));
    Sent();
    Button("cmdCancel")->click();
    EXPECT_FALSE(state().ListingShops || state().ListingSpells);
    EXPECT_TRUE(Sent().empty());

    Feed(Msg({"itemeditor"}));
    index()->close();
    EXPECT_FALSE(state().ListingItems);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(index());

    Feed(Msg({"itemeditor"}));
    // Escape on the list ends the index the same way as Cancel: no mark and nothing sent.
    QTest::keyClick(index()->list(), Qt::Key_Escape);
    EXPECT_FALSE(state().ListingItems);
    EXPECT_TRUE(Sent().empty());
}

// DefinitionLines is zero-based, so index 1 is spell 2. A number past 255 names nothing and gives
// an empty string.
TEST(DefinitionLists, ALineIsTheNumberAColonABlankAndTheTrimmedName) {
    EXPECT_EQ(DefinitionLine(7, "Long Sword"), "7: Long Sword");
    EXPECT_EQ(DefinitionLine(255, ""), "255: ");
    ClientState s;
    s.Spells[2].Name.set("  Heal  ");
    EXPECT_EQ(DefinitionLines(s, EditorKind::Spell)[1], "2: Heal");
    EXPECT_EQ(DefinitionName(s, EditorKind::Spell, 256), "");
}

} // namespace
} // namespace corvel::test
