/*
 * Tests the item editor in two layers. ItemEditorForm functions copy an ItemRecord into control
 * values and back, and a modal dialog opens when an "edititem" message arrives for the chosen
 * number. The fixture saves a strip of eight grey item pictures into the client's folder, names
 * spell 9, and sets ChosenNumber to 7 with the item mark on, as the index leaves them after Ok.
 * Edit builds the message, and the test's actions run inside the dialog while it is open, before
 * Feed returns.
 */
#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>

#include "editor/ItemEditorForm.h"
#include "tests/editor/EditorFixture.h"

// The item editor: opened by the server's "edititem" on the picked number,
// "Ok" writes and sends the item, "Cancel" sends nothing.
namespace corvel::test {
namespace {

// Builds a record from plain ints narrowed to the field widths. Item("Sword", 1, 1, 50, 5, 0) is
// picture 1, type 1, data 50, 5 and 0.
ItemRecord Item(const char* name, int pic, int type, int d1, int d2, int d3) {
    ItemRecord r;
    r.Name.set(name);
    r.Pic = static_cast<std::int16_t>(pic);
    r.Type = static_cast<std::uint8_t>(type);
    r.Data1 = static_cast<std::int16_t>(d1);
    r.Data2 = static_cast<std::int16_t>(d2);
    r.Data3 = static_cast<std::int16_t>(d3);
    return r;
}

// Each case fills the form from a stored item, changes only the type and vital amount, and checks
// what Ok writes. An empty result from ConfirmItem means no refusal. A potion (type 5) takes
// vitalMod as Data1 and zeroes the rest. A spell item (13) keeps Data1 as its spell and zeroes
// Data2 and Data3. A key (11) and currency (12) keep every stored value.
TEST(ItemEditorForm, OkWritesTheDataOfTheNewTypeOrKeepsThem) {
    const struct {
        const char* what;
        ItemRecord stored;
        int newType;
        int vitalMod;
        ItemRecord expected;
    } cases[] = {
        {"weapon to key keeps the data", Item("Sword", 1, 1, 50, 5, 0), 11, 1,
         Item("Sword", 1, 11, 50, 5, 0)},
        {"potion amount 25", Item("Flask", 2, 0, 7, 8, 9), 5, 25, Item("Flask", 2, 5, 25, 0, 0)},
        {"currency keeps odd data", Item("Coin", 3, 12, -4, 400, 2), 12, 1, Item("Coin", 3, 12, -4, 400, 2)},
        {"spell item takes the spell number", Item("Scroll", 4, 13, 9, 1, 1), 13, 1,
         Item("Scroll", 4, 13, 9, 0, 0)},
    };
    for (const auto& c : cases) {
        ItemRecord item = c.stored;
        ItemEditorForm f = FillItemEditor(item);
        f.type = c.newType;
        f.vitalMod = c.vitalMod;
        EXPECT_FALSE(ConfirmItem(f, item)) << c.what;
        EXPECT_EQ(item, c.expected) << c.what;
    }
}

// Picture 300, durability 256 (Data1) and strength -1 (Data2) lie outside their bars, so each
// control starts at its lowest value instead.
TEST(ItemEditorForm, ValuesTheControlsCannotShowLeaveThemAtTheirStart) {
    const ItemEditorForm f = FillItemEditor(Item("Odd", 300, 2, 256, -1, 0));
    EXPECT_EQ(f.pic, 0);
    EXPECT_EQ(f.durability, 1);
    EXPECT_EQ(f.strength, 1);
    EXPECT_EQ(FillItemEditor(Item("Scroll", 0, 13, 0, 0, 0)).spell, 1) << "no spell below 1";

    // No type chosen: refused, nothing written.
    ItemRecord item = Item("Strange", 5, 14, 1, 2, 3);
    const ItemRecord before = item;
    const ItemEditorForm g = FillItemEditor(item);
    // The type list holds 14 entries, 0 to 13, so stored type 14 leaves the form's type at -1 and
    // no data frame is chosen.
    EXPECT_EQ(g.type, -1);
    EXPECT_EQ(ItemFrameFor(g.type), ItemDataFrame::None);
    EXPECT_EQ(ConfirmItem(g, item), QStringLiteral("Choose the item's type in the list."));
    EXPECT_EQ(item, before);
}

class ItemEditorTest : public EditorFixture {
protected:
    void SetUp() override {
        EditorFixture::SetUp();
        // Item pictures of distinct colours: picture n is grey n * 20.
        QImage items(32, 32 * 8, QImage::Format_RGB32);
        for (int n = 0; n < 8; ++n)
            for (int y = 0; y < 32; ++y)
                for (int x = 0; x < 32; ++x)
                    items.setPixelColor(x, n * 32 + y, QColor(n * 20, n * 20, n * 20));
        // Saved before any editor opens, because the dialog's preview is read back from this
        // picture strip.
        items.save(tc.path(QStringLiteral("items.bmp")), "BMP");
        state().Spells[9].Name.set("Fireball");
        // These stand for a pick already made in the index. With ChosenNumber 0, no editor opens,
        // as the last test shows.
        state().ChosenNumber = 7;
        state().ListingItems = true;
        // Drops whatever setup sent, so each test compares only the editor's own messages.
        Sent();
    }
    // Feeds "edititem" for item 7 and runs `act` in the editor it opens.
    void Edit(std::vector<std::string_view> fields, std::function<void(QDialog&)> act) {
        bool opened = false;
        // Each act closes the dialog itself with Ok, Cancel or reject. The flag shows that the
        // dialog really opened during Feed.
        const ModalWatch watch = OnNextModal([&](QDialog& d) {
            opened = true;
            act(d);
        });
        // The fields follow the number in this order: name, picture, type and the three data
        // values. This is the same order the SAVEITEM reply uses.
        std::vector<std::string_view> all{"edititem", "7"};
        all.insert(all.end(), fields.begin(), fields.end());
        // The first entry names the message, and every later entry is added as a text field.
        MessageBuilder m(all[0]);
        for (std::size_t i = 1; i < all.size(); ++i) m.text(all[i]);
        Feed(m.build());
        EXPECT_TRUE(opened);
    }
    template <typename T> T* In(QDialog& d, const char* name) { return Find<T>(&d, name); }
};

// Type 1 is Weapon, so the equipment frame shows Data1 as durability. Raising it from 40 to 50
// makes Ok send the whole item, clear the item mark and store 50 in item 7.
TEST_F(ItemEditorTest, ShowsTheItemAndOkSendsItWhole) {
    Edit({"Long Sword", "12", "1", "40", "5", "0"}, [&](QDialog& d) {
        EXPECT_EQ(d.objectName(), QStringLiteral("frmItemEditor"));
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Corvel: Duskmoor"));
        EXPECT_EQ(In<QLineEdit>(d, "txtName")->text(), QStringLiteral("Long Sword"));
        EXPECT_EQ(In<QComboBox>(d, "cmbType")->currentText(), QStringLiteral("Weapon"));
        EXPECT_EQ(In<QComboBox>(d, "cmbType")->count(), 14);
        // Number labels show the value after one leading blank.
        EXPECT_EQ(In<QLabel>(d, "lblPic")->text(), QStringLiteral(" 12"));
        EXPECT_TRUE(In<QGroupBox>(d, "fraEquipment")->isVisible());
        EXPECT_FALSE(In<QGroupBox>(d, "fraVitals")->isVisible());
        EXPECT_EQ(In<QGroupBox>(d, "fraEquipment")->title(), QStringLiteral("Equipment Data"));
        EXPECT_EQ(In<QLabel>(d, "lblDurability")->text(), QStringLiteral(" 40"));
        In<QScrollBar>(d, "scrlDurability")->setValue(50);
        In<QAbstractButton>(d, "cmdOk")->click();
    });
    EXPECT_EQ(Sent(),
              std::vector<std::string>{Wire({"SAVEITEM", "7", "Long Sword", "12", "1", "50", "5", "0"})});
    EXPECT_FALSE(state().ListingItems);
    EXPECT_EQ(state().Items[7].Data1, 50);
}

TEST_F(ItemEditorTest, ThePreviewFollowsThePictureAndTheSpellNameItsNumber) {
    // Type 13 shows the spell frame. Spell 9 was named Fireball in SetUp, so the name label
    // follows the bar. Index 6 of the type list swaps the spell frame for the vitals frame.
    Edit({"Scroll", "0", "13", "0", "0", "0"}, [&](QDialog& d) {
        EXPECT_TRUE(In<QGroupBox>(d, "fraSpell")->isVisible());
        QScrollBar* spell = In<QScrollBar>(d, "scrlSpell");
        EXPECT_EQ(spell->minimum(), 1);
        EXPECT_EQ(spell->value(), 1) << "a stored 0 cannot be shown";
        spell->setValue(9);
        EXPECT_EQ(In<QLabel>(d, "lblSpellName")->text(), QStringLiteral("Fireball"));
        // Picture 3 is grey 3 * 20 = 60, read back at the centre of the grabbed preview.
        In<QScrollBar>(d, "scrlPic")->setValue(3);
        const QImage shown = In<QWidget>(d, "picPic")->grab().toImage();
        EXPECT_EQ(shown.pixelColor(16, 16), QColor(60, 60, 60)) << "the fourth picture";
        In<QComboBox>(d, "cmbType")->setCurrentIndex(6);
        EXPECT_FALSE(In<QGroupBox>(d, "fraSpell")->isVisible());
        EXPECT_TRUE(In<QGroupBox>(d, "fraVitals")->isVisible());
        In<QAbstractButton>(d, "cmdCancel")->click();
    });
    EXPECT_TRUE(Sent().empty()) << "Cancel sends nothing";
    EXPECT_FALSE(state().ListingItems);
    EXPECT_EQ(state().Items[7], Item("Scroll", 0, 13, 0, 0, 0)) << "the item keeps what the server sent";
}

// The snowman cannot be carried to the server, so Ok shows the message through tc.dialogs and
// leaves the dialog open. The test then rejects the dialog itself.
TEST_F(ItemEditorTest, ANameTheWireCannotCarryIsRefusedAndNothingIsWrittenOrSent) {
    Edit({"Apple", "1", "0", "0", "0", "0"}, [&](QDialog& d) {
        In<QLineEdit>(d, "txtName")->setText(QStringLiteral("Snow \u2603"));
        In<QAbstractButton>(d, "cmdOk")->click();
        EXPECT_TRUE(d.isVisible()) << "the editor stays open";
        EXPECT_EQ(tc.dialogs.texts.value(0),
                  QStringLiteral("\"Name\" holds a character that cannot be sent to the server."));
        d.reject();
    });
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(state().Items[7].Name.trimmed(), "Apple");
}

// A name of blanks only counts as empty. The refusal keeps the vital amount at 30, and once a name
// is given Ok sends type 5 with 30 as Data1.
TEST_F(ItemEditorTest, AnEmptyNameIsRefusedBeforeSendingAndTheTypedValuesStay) {
    Edit({"Apple", "1", "5", "10", "0", "0"}, [&](QDialog& d) {
        In<QLineEdit>(d, "txtName")->setText(QStringLiteral("   "));
        In<QScrollBar>(d, "scrlVitalMod")->setValue(30);
        In<QAbstractButton>(d, "cmdOk")->click();
        EXPECT_TRUE(d.isVisible()) << "the editor stays open";
        EXPECT_EQ(tc.dialogs.texts.value(0), QStringLiteral("The name is empty."));
        EXPECT_EQ(In<QScrollBar>(d, "scrlVitalMod")->value(), 30);
        In<QLineEdit>(d, "txtName")->setText(QStringLiteral("Red Apple"));
        In<QAbstractButton>(d, "cmdOk")->click();
    });
    EXPECT_EQ(Sent(),
              std::vector<std::string>{Wire({"SAVEITEM", "7", "Red Apple", "1", "5", "30", "0", "0"})});
}

// The watch counts any dialog and rejects it. Numbers 0 and 256, type 300, a missing field, and
// the short or oversized NPC, shop and spell messages each open nothing. None of them changes any
// stored definitions.
TEST_F(ItemEditorTest, BrokenOrUnaskedDefinitionsOpenNothing) {
    int opened = 0;
    const ModalWatch watch = OnNextModal([&](QDialog& d) {
        ++opened;
        d.reject();
    });
    const ClientState before = state();
    Feed(Msg({"edititem", "0", "Zero", "1", "1", "0", "0", "0"}));
    Feed(Msg({"edititem", "256", "Big", "1", "1", "0", "0", "0"}));
    Feed(Msg({"edititem", "7", "Wide", "1", "300", "0", "0", "0"}));
    Feed(Msg({"edititem", "7", "Short", "1", "1", "0", "0"}));
    Feed(Msg({"editnpc", "7", "Short"}));
    Feed(Msg({"editshop", "7", "Short", "", "", "0"}));
    Feed(Msg({"editspell", "7", "Wide", "0", "1", "0", "70000", "0", "0"}));
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(state().Items, before.Items);
    EXPECT_EQ(state().Npcs, before.Npcs);
    EXPECT_EQ(state().Shops, before.Shops);
    EXPECT_EQ(state().Spells, before.Spells);

    // Stored under its own number, but with nothing picked no editor opens.
    state().ChosenNumber = 0;
    Feed(Msg({"edititem", "8", "Pear", "2", "0", "0", "0", "0"}));
    EXPECT_EQ(state().Items[8].Name.trimmed(), "Pear");
    EXPECT_EQ(opened, 0);
    QApplication::processEvents();
}

} // namespace
} // namespace corvel::test
