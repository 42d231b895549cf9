/*
 * Checks the client's account messages in both directions: the builders must produce exact wire
 * bytes, and readers of received messages turn the character list into display rows and the class
 * list into ClientState. Incoming bodies are assembled by Body and split into MessageFields by
 * Split, in the same shape the readers receive. The class-table cases also check that a refused
 * message leaves the existing table as it was.
 */
#include <gtest/gtest.h>

#include "handlers/AccountMessages.h"
#include "net/AccountSenders.h"

namespace corvel {

namespace {
// A message body (no terminator) from its fields, each followed by a separator.
std::string Body(std::initializer_list<std::string_view> fields) {
    std::string s;
    for (auto f : fields) {
        s += f;
        // Every field, the last included, ends with a NUL, so Body({"x"}) is "x" followed by one
        // NUL.
        s += '\0';
    }
    return s;
}

MessageFields Split(const std::string& body) {
    MessageFields f;
    f.split(body);
    return f;
}
} // namespace

TEST(AccountSenders, ExactBytesOfEveryRequest) {
    using namespace std::string_literals;
    struct Case {
        MessageBuilder message;
        std::string bytes;
    };
    // Names and passwords lose surrounding blanks (" pw " becomes pw), each field ends with a NUL,
    // the terminator byte closes every message, and login always adds three fixed fields after the
    // password.
    const Case cases[] = {
        {NewAccountMessage("  Alice ", " pw "), "newaccount\0Alice\0pw\0\xED"s},
        {DelAccountMessage("Alice", "pw"), "delaccount\0Alice\0pw\0\xED"s},
        {LoginMessage(" Alice", "pw "), "login\0Alice\0pw\0001\0000\0000\0\xED"s},
        {GetClassesMessage(), "getclasses\0\xED"s},
        {AddCharMessage(" Robin ", Sex::Female, 1, 2), "addchar\0Robin\0001\0001\0002\0\xED"s},
        {AddCharMessage("Bo", Sex::Male, 0, 3), "addchar\0Bo\0000\0000\0003\0\xED"s},
        {DelCharMessage(3), "delchar\0003\0\xED"s},
        {UseCharMessage(1), "usechar\0001\0\xED"s},
        // Only blanks are trimmed; Windows-1252 letters travel as their byte.
        {LoginMessage("\tJ\xE9r\xF4me ", "x"), "login\0\tJ\xE9r\xF4me\0x\0001\0000\0000\0\xED"s},
    };
    for (const Case& c : cases) {
        // build() is compared only for messages that report ok().
        EXPECT_TRUE(c.message.ok());
        EXPECT_EQ(c.message.build(), c.bytes);
    }
    // A name holding the terminator byte cannot travel.
    EXPECT_FALSE(NewAccountMessage("a\xED", "pw").ok());
}

TEST(AccountMessages, CharacterRows) {
    struct Case {
        std::string body;
        std::array<std::string, 3> rows;
    };
    const std::string free(kFreeSlotRow);
    // Each slot takes three fields: name, class and level. A blank name makes the slot free, and a
    // level is read from its leading digits: "07" gives 7, "x9" gives 0 and " 12.5" gives 12.
    const Case cases[] = {
        {Body({"allchars", "", "", "", "", "", "", "", "", ""}), {free, free, free}},
        {Body({"allchars", "   ", "Mage", "3", "Bob", "Warrior", "5", "", "", ""}),
         {free, "Bob a level 5 Warrior", free}},
        // The level is read as a number; names are shown as received.
        {Body({"allchars", "Ann ", "Rogue", "07", "Cy", "Mage", "x9", "Di", "Cleric", " 12.5"}),
         {"Ann  a level 7 Rogue", "Cy a level 0 Mage", "Di a level 12 Cleric"}},
        // Fields that are missing read as empty.
        {Body({"allchars", "Eve"}), {"Eve a level 0 ", free, free}},
        {"allchars", {free, free, free}},
    };
    for (const Case& c : cases) EXPECT_EQ(CharacterRows(Split(c.body)), c.rows);
}

TEST(AccountMessages, ClassTableReadsEveryCompleteClass) {
    ClientState s;
    // The highest index is 1, so two classes of eight fields each follow: name, HP, MP, SP, STR,
    // DEF, SPEED, MAGI.
    ASSERT_TRUE(
        ReadClassTable(Split(Body({"newcharclasses", "1", "Warrior", "30", "5", "20", "8", "6", "4", "1",
                                   "Mage of the Very Long Name", "-5", "40", "x", "2", "3", "5", "9"})),
                       s));
    EXPECT_EQ(s.HighestClass, 1);
    ASSERT_EQ(s.Classes.size(), 2u);
    const ClassRecord& w = *s.Classes.find(0);
    EXPECT_EQ(w.Name.trimmed(), "Warrior");
    EXPECT_EQ(w.HP, 30);
    EXPECT_EQ(w.MP, 5);
    EXPECT_EQ(w.SP, 20);
    EXPECT_EQ(w.STR, 8);
    EXPECT_EQ(w.DEF, 6);
    EXPECT_EQ(w.SPEED, 4);
    EXPECT_EQ(w.MAGI, 1);
    const ClassRecord& m = *s.Classes.find(1);
    EXPECT_EQ(m.Name.trimmed(), "Mage of the Very Lon"); // cut to 20
    EXPECT_EQ(m.HP, -5);
    EXPECT_EQ(m.SP, 0); // not a number
    EXPECT_EQ(m.MAGI, 9);
}

TEST(AccountMessages, ClassTableWithBadCountsOrValues) {
    const ClassRecord kept = [] {
        ClassRecord c;
        c.Name = "Kept";
        c.HP = 1;
        return c;
    }();
    struct Case {
        const char* what;
        std::string body;
        bool accepted;
        int classes; // after reading
    };
    const Case cases[] = {
        {"fields run out in the second class",
         Body({"x", "2", "A", "1", "1", "1", "1", "1", "1", "1", "B", "2"}), true, 1},
        {"more classes than announced",
         Body({"x", "0", "A", "1", "1", "1", "1", "1", "1", "1", "B", "2", "2", "2", "2", "2", "2", "2"}),
         true, 1},
        {"no class fields at all", Body({"x", "0"}), true, 1},
        {"nothing but the name", "x", true, 1},
        {"last field of the only class missing", Body({"x", "0", "A", "1", "1", "1", "1", "1", "1"}), true,
         1},
        {"highest index above 255", Body({"x", "256", "A", "1", "1", "1", "1", "1", "1", "1"}), false, 1},
        {"negative highest index", Body({"x", "-1", "A", "1", "1", "1", "1", "1", "1", "1"}), false, 1},
        {"8-bit value above 255", Body({"x", "0", "A", "1", "1", "1", "300", "1", "1", "1"}), false, 1},
        {"32-bit value out of range", Body({"x", "0", "A", "9999999999", "1", "1", "1", "1", "1", "1"}),
         false, 1},
    };
    for (const Case& c : cases) {
        ClientState s;
        // The table starts with one known class, so a refusal can be told apart from a table that
        // was read again.
        s.Classes.reset(0);
        *s.Classes.find(0) = kept;
        EXPECT_EQ(ReadClassTable(Split(c.body), s), c.accepted) << c.what;
        EXPECT_EQ(s.Classes.size(), static_cast<std::size_t>(c.classes)) << c.what;
        // HighestClass must stay one less than the number of classes held.
        EXPECT_EQ(static_cast<int>(s.HighestClass) + 1, c.classes) << c.what;
        // In every accepted case here, class 0 is replaced and incomplete or unannounced classes
        // are not added; out-of-range counts or values refuse the whole message.
        if (c.accepted) {
            EXPECT_NE(*s.Classes.find(0), kept) << c.what;
        } else {
            EXPECT_EQ(*s.Classes.find(0), kept) << c.what << ": a refused message leaves the table alone";
        }
    }
}

} // namespace corvel
