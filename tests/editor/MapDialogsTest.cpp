/*
 * Tests the map properties form and dialog, the warp map text rule, and the item, key and door
 * tile dialogs. FillMapProperties copies a MapRecord into text and list values, and
 * ApplyMapProperties copies them back. ApplyMapProperties gives nothing when it accepts; when it
 * refuses, it gives the message and writes no field. Dialog tests build each dialog over the
 * client's state or the editor's MapEditorState and change controls by object name. They then
 * check what Ok writes, with refusal messages read from tc.dialogs.
 */
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>

#include "editor/MapDialogs.h"
#include "editor/MapPropertiesForm.h"
#include "tests/editor/EditorFixture.h"

// The map properties dialog and the four tile attribute dialogs.
namespace corvel::test {
namespace {

// Only the leading number is read. "12abc" gives 12, blank or "x5" gives 0, and leading spaces are
// skipped. A fraction rounds half to even, so 2.5 gives 2 and 3.5 gives 4.
TEST(MapPropertiesForm, NumbersAreReadByTheLeadingNumberRule) {
    const struct {
        const char* typed;
        std::int16_t stored;
    } cases[] = {{"12abc", 12},      {"", 0},          {"  7", 7}, {"2.5", 2}, {"3.5", 4},
                 {"-32768", -32768}, {"32767", 32767}, {"x5", 0}};
    for (const auto& c : cases) {
        MapRecord m;
        MapPropertiesForm f = FillMapProperties(m);
        f.up = QString::fromLatin1(c.typed);
        ASSERT_FALSE(ApplyMapProperties(f, m)) << c.typed;
        EXPECT_EQ(m.Up, c.stored) << c.typed;
    }
}

// Each case pairs one bad value with a changed name. The map must still equal the original, so a
// refusal writes none of the fields, not just the bad one. Boot X and Y take 0 to 255, and the
// other numbers take the 16-bit range.
TEST(MapPropertiesForm, ANumberWiderThanItsFieldIsRefusedAndNothingIsWritten) {
    MapRecord original;
    original.Name.set("Keep");
    const struct {
        // A member pointer picks which text field of the form a case fills.
        QString MapPropertiesForm::*box;
        const char* typed;
        const char* message;
    } cases[] = {
        {&MapPropertiesForm::down, "32768", "\"Down\" must be a number from -32768 to 32767."},
        {&MapPropertiesForm::bootMap, "-40000", "\"Boot Map\" must be a number from -32768 to 32767."},
        {&MapPropertiesForm::bootX, "256", "\"Boot X\" must be a number from 0 to 255."},
        {&MapPropertiesForm::bootY, "-1", "\"Boot Y\" must be a number from 0 to 255."},
        {&MapPropertiesForm::name, "Caf\u00e9\u2603",
         "\"Name\" holds a character that cannot be sent to the server."},
    };
    for (const auto& c : cases) {
        MapRecord m = original;
        MapPropertiesForm f = FillMapProperties(m);
        f.name = QStringLiteral("Changed");
        // Read as UTF-8 so the name case carries characters outside Latin-1.
        f.*c.box = QString::fromUtf8(c.typed);
        EXPECT_EQ(ApplyMapProperties(f, m), QString::fromLatin1(c.message));
        EXPECT_EQ(m, original);
    }
    MapRecord m = original;
    m.Moral = 7; // no entry for it: the list shows none
    MapPropertiesForm f = FillMapProperties(m);
    EXPECT_EQ(f.moral, -1);
    EXPECT_EQ(ApplyMapProperties(f, m), QStringLiteral("Choose an entry in the \"Moral\" list."));
}

// Text whose leading number falls outside 1 to 1000, or rounds to 0 as "0.4" does, is replaced
// with "1". Text that reads as a map number stays as typed, even "25 east" or "0.6", which rounds
// to 1.
TEST(MapPropertiesForm, TheWarpMapBoxAlwaysHoldsAMapNumber) {
    for (const char* bad : {"0", "1001", "", "abc", "-3", "0.4"})
        EXPECT_EQ(KeptWarpMapText(QString::fromLatin1(bad)), QStringLiteral("1")) << bad;
    for (const char* good : {"1000", "1", "25 east", "0.6"})
        EXPECT_EQ(KeptWarpMapText(QString::fromLatin1(good)), QString::fromLatin1(good)) << good;
}

class MapDialogs : public EditorFixture {
protected:
    template <typename T> T* In(QWidget& d, const char* name) { return Find<T>(&d, name); }
    // The warp, item, key and door dialogs write their results into this editor state.
    MapEditorState& editor() { return editors().mapEditor(); }
};

// Ok without changes leaves the record equal except that the name loses its leading blanks. The
// shop list holds "No Shop" plus 255 shops, so entry index equals shop number. The NPC lists are
// zero-based over the one-based Npc array, so npcs[2] shows Npc[3].
TEST_F(MapDialogs, PropertiesShowTheMapAndAnUnchangedOkLeavesItButTheNamesLeadingBlanks) {
    MapRecord& map = state().CurrentMap;
    map.Name.set("  Harbour");
    map.Music = 1;
    map.Up = -2;
    map.BootMap = 4;
    map.BootX = 15;
    map.Shop = 3;
    map.Npc[3] = 200;
    map.Moral = 1;
    state().Shops[3].Name.set("Smithy");
    MapRecord expected = map;
    expected.Name.set("Harbour");

    MapPropertiesDialog d(state(), {}, tc.dialogs, &window());
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Corvel: Duskmoor"));
    EXPECT_EQ(In<QLineEdit>(d, "txtName")->text(), QStringLiteral("Harbour"));
    EXPECT_EQ(In<QLineEdit>(d, "txtUp")->text(), QStringLiteral("-2"));
    // Positive numbers are shown after a leading blank, while -2 in Up gets none.
    EXPECT_EQ(In<QLineEdit>(d, "txtBootMap")->text(), QStringLiteral(" 4"));
    EXPECT_EQ(In<QLabel>(d, "lblMusic")->text(), QStringLiteral(" 1"));
    EXPECT_EQ(In<QComboBox>(d, "cmbMoral")->currentText(), QStringLiteral("Safe Zone"));
    QComboBox* shop = In<QComboBox>(d, "cmbShop");
    EXPECT_EQ(shop->count(), 256);
    EXPECT_EQ(shop->itemText(0), QStringLiteral("No Shop"));
    EXPECT_EQ(shop->currentText(), QStringLiteral("3: Smithy"));
    EXPECT_EQ(shop->itemText(4), QStringLiteral("4: "));
    // All five NPC lists share the object name "cmbNpc", so findChildren returns them in order.
    const QList<QComboBox*> npcs = d.findChildren<QComboBox*>(QStringLiteral("cmbNpc"));
    ASSERT_EQ(npcs.size(), 5);
    EXPECT_EQ(npcs[0]->itemText(0), QStringLiteral("No NPC"));
    EXPECT_EQ(npcs[2]->currentIndex(), 200);

    d.okButton()->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(map, expected);

    // "No NPC" in the third list stores 0; a refused number keeps the dialog open and the map as it was.
    MapPropertiesDialog again(state(), {}, tc.dialogs, &window());
    again.findChildren<QComboBox*>(QStringLiteral("cmbNpc"))[2]->setCurrentIndex(0);
    In<QLineEdit>(again, "txtBootY")->setText(QStringLiteral("300"));
    again.okButton()->click();
    EXPECT_EQ(tc.dialogs.texts.last(), QStringLiteral("\"Boot Y\" must be a number from 0 to 255."));
    EXPECT_NE(again.result(), QDialog::Accepted);
    EXPECT_EQ(map, expected);
    // The NPC choice is still in the dialog after the refusal, so the second Ok writes both it and
    // Boot Y.
    In<QLineEdit>(again, "txtBootY")->setText(QStringLiteral("11"));
    again.okButton()->click();
    EXPECT_EQ(map.Npc[3], 0);
    EXPECT_EQ(map.BootY, 11);
}

// Map 12 has an empty name, so its entry ends after the colon and its text shows only the number.
// Map 4 is not known at all. MusicEntryOf gives a tune's position in the list, so tune 3 is entry
// 1 and tune 2 is -1.
TEST(MapPropertiesForm, KnownMapsShowTheirNameAndReadBackAsTheirNumber) {
    MapChoices choices;
    choices.maps = {{1, "Town"}, {3, "Deep Cave"}, {12, ""}};
    choices.tunes = {{1, QStringLiteral("Village Green")}, {3, QStringLiteral("music3.mid")}};
    EXPECT_EQ(MapNumberEntries(choices),
              (QStringList{QStringLiteral("0: No map"), QStringLiteral("1: Town"),
                           QStringLiteral("3: Deep Cave"), QStringLiteral("12: ")}));
    EXPECT_EQ(MapNumberText(3, choices), QStringLiteral(" 3: Deep Cave"));
    EXPECT_EQ(MapNumberText(12, choices), QStringLiteral(" 12")) << "a map without a name shows its number";
    EXPECT_EQ(MapNumberText(4, choices), QStringLiteral(" 4"));
    EXPECT_EQ(MusicEntries(choices),
              (QStringList{QStringLiteral("1: Village Green"), QStringLiteral("3: music3.mid")}));
    EXPECT_EQ(MusicEntryOf(3, choices), 1);
    EXPECT_EQ(MusicEntryOf(2, choices), -1);

    MapRecord m;
    m.Up = 3;
    m.BootMap = 1;
    const MapRecord before = m;
    // Up 3 is shown as " 3: Deep Cave" and reads back as 3, so nothing changes. A typed "1: Town"
    // in Left reads as 1.
    MapPropertiesForm f = FillMapProperties(m, choices);
    EXPECT_EQ(f.bootMap, QStringLiteral(" 1: Town"));
    ASSERT_FALSE(ApplyMapProperties(f, m));
    EXPECT_EQ(m, before) << "names shown change nothing stored";
    f.left = QStringLiteral("1: Town");
    ASSERT_FALSE(ApplyMapProperties(f, m));
    EXPECT_EQ(m.Left, 1);
}

// Each neighbour has a text box and a list. Picking in the list writes that entry's text into the
// box, while typed numbers get no name added. Ok stores the leading numbers of all the boxes and
// the music bar's value.
TEST_F(MapDialogs, NeighboursAndMusicAreChosenByNameAndNumbersStayTypeable) {
    MapChoices choices;
    choices.maps = {{2, "Field"}, {5, "Garden"}};
    choices.tunes = {{1, QStringLiteral("Village Green")}, {3, QStringLiteral("Deep Halls")}};
    state().CurrentMap.Up = 5;
    state().CurrentMap.Music = 3;
    MapPropertiesDialog d(state(), choices, tc.dialogs, &window());
    QLineEdit* up = In<QLineEdit>(d, "txtUp");
    EXPECT_EQ(up->text(), QStringLiteral(" 5: Garden"));
    QComboBox* upList = In<QComboBox>(d, "cmbUp");
    ASSERT_TRUE(upList);
    EXPECT_EQ(upList->accessibleName(), QStringLiteral("Up"));
    EXPECT_EQ(upList->itemText(1), QStringLiteral("2: Field"));
    QComboBox* down = In<QComboBox>(d, "cmbDown");
    down->setCurrentIndex(1);
    EXPECT_EQ(In<QLineEdit>(d, "txtDown")->text(), QStringLiteral("2: Field"));
    // Typed numbers stay as typed: no map's name completes them.
    In<QLineEdit>(d, "txtLeft")->clear();
    QTest::keyClicks(In<QLineEdit>(d, "txtLeft"), QStringLiteral("2"));
    EXPECT_EQ(In<QLineEdit>(d, "txtLeft")->text(), QStringLiteral("2"));
    In<QLineEdit>(d, "txtRight")->setText(QStringLiteral("17"));

    QComboBox* tune = In<QComboBox>(d, "cmbMusic");
    EXPECT_EQ(tune->currentText(), QStringLiteral("3: Deep Halls"));
    tune->setCurrentIndex(0);
    // setCurrentIndex alone does not emit activated, which marks a user's pick, so the test emits
    // it to move the music bar to tune 1.
    emit tune->activated(0);
    EXPECT_EQ(In<QScrollBar>(d, "scrlMusic")->value(), 1);
    // Bar value 2 has no tune, so the list shows no entry, yet Ok stores 2.
    In<QScrollBar>(d, "scrlMusic")->setValue(2);
    EXPECT_EQ(tune->currentIndex(), -1) << "no piece of that number";

    d.okButton()->click();
    const MapRecord& map = state().CurrentMap;
    EXPECT_EQ(std::vector<int>({map.Up, map.Down, map.Left, map.Right, map.Music}),
              (std::vector<int>{5, 2, 2, 17, 2}));
}

// The map box corrects itself on every setText: 0 and 1001 become "1", while 1000 stays. The
// second dialog starts again at map 1, X 0 and Y 0 rather than at the last target, and its Cancel
// leaves 1000 stored.
TEST_F(MapDialogs, TheWarpDialogReplacesAnOutOfRangeMapAndStartsAfreshEachTime) {
    {
        MapWarpDialog d(editor(), tc.dialogs, &window());
        QLineEdit* map = In<QLineEdit>(d, "txtMap");
        EXPECT_EQ(map->text(), QStringLiteral("1"));
        map->setText(QStringLiteral("0"));
        EXPECT_EQ(map->text(), QStringLiteral("1"));
        map->setText(QStringLiteral("1001"));
        EXPECT_EQ(map->text(), QStringLiteral("1"));
        map->setText(QStringLiteral("1000"));
        EXPECT_EQ(map->text(), QStringLiteral("1000"));
        In<QScrollBar>(d, "scrlX")->setValue(15);
        EXPECT_EQ(In<QLabel>(d, "lblX")->text(), QStringLiteral(" 15"));
        EXPECT_EQ(In<QScrollBar>(d, "scrlY")->maximum(), 11);
        d.okButton()->click();
        EXPECT_EQ(editor().WarpTargetMap, 1000);
        EXPECT_EQ(editor().WarpTargetX, 15);
    }
    MapWarpDialog d(editor(), tc.dialogs, &window());
    EXPECT_EQ(In<QLineEdit>(d, "txtMap")->text(), QStringLiteral("1"));
    EXPECT_EQ(In<QScrollBar>(d, "scrlX")->value(), 0);
    EXPECT_EQ(In<QScrollBar>(d, "scrlY")->value(), 0);
    d.cancelButton()->click();
    EXPECT_EQ(editor().WarpTargetMap, 1000) << "Cancel stores nothing";
}

// A grey level above 128 counts as light, so the caption must sit on the parchment background and
// not in the dark well.
TEST_F(MapDialogs, LabelsAndBarsSitOnTheParchmentNotInThePreviewWell) {
    MapWarpDialog d(editor(), tc.dialogs, &window());
    d.show(); // the well is drawn only behind what is shown
    const QImage picture = d.grab().toImage();
    d.reject();
    // Just inside the caption's corner, clear of its letters: only previews get the dark carved well.
    const QRect caption = In<QLabel>(d, "lblX")->geometry();
    EXPECT_GT(qGray(picture.pixel(caption.topLeft() + QPoint(2, 2))), 128);
}

// The item dialog starts on item 1 with value 1, names the item by its trimmed name, and lets the
// value reach 32767. The key dialog starts again on item 1 with take-away checked, and unchecking
// it stores 0. The door dialog is accepted by Return rather than by clicking a button.
TEST_F(MapDialogs, TheItemAndKeyDialogsNameTheItemAndStoreTheirData) {
    state().Items[1].Name.set("  Apple ");
    state().Items[4].Name.set("Iron Key");
    MapItemDialog item(editor(), state(), tc.dialogs, &window());
    EXPECT_EQ(item.windowTitle(), QStringLiteral("Map Item"));
    EXPECT_EQ(In<QLabel>(item, "lblName")->text(), QStringLiteral("Apple"));
    EXPECT_EQ(In<QScrollBar>(item, "scrlValue")->value(), 1);
    EXPECT_EQ(In<QScrollBar>(item, "scrlValue")->maximum(), 32767);
    In<QScrollBar>(item, "scrlItem")->setValue(4);
    EXPECT_EQ(In<QLabel>(item, "lblItem")->text(), QStringLiteral(" 4"));
    EXPECT_EQ(In<QLabel>(item, "lblName")->text(), QStringLiteral("Iron Key"));
    In<QScrollBar>(item, "scrlValue")->setValue(500);
    item.okButton()->click();
    EXPECT_EQ(editor().ItemTileNum, 4);
    EXPECT_EQ(editor().ItemTileValue, 500);

    MapKeyDialog key(editor(), state(), tc.dialogs, &window());
    EXPECT_EQ(key.windowTitle(), QStringLiteral("Map Key"));
    EXPECT_EQ(In<QLabel>(key, "lblName")->text(), QStringLiteral("Apple"));
    QCheckBox* take = In<QCheckBox>(key, "chkTake");
    EXPECT_EQ(take->text(), QStringLiteral("Take key away upon use"));
    EXPECT_TRUE(take->isChecked());
    take->setChecked(false);
    key.okButton()->click();
    EXPECT_EQ(editor().KeyTileItem, 1);
    EXPECT_EQ(editor().KeyTileTake, 0);

    KeyOpenDialog door(editor(), tc.dialogs, &window());
    In<QScrollBar>(door, "scrlX")->setValue(9);
    In<QScrollBar>(door, "scrlY")->setValue(11);
    QTest::keyClick(&door, Qt::Key_Return);
    EXPECT_EQ(editor().DoorTargetX, 9);
    EXPECT_EQ(editor().DoorTargetY, 11);
}

} // namespace
} // namespace corvel::test
