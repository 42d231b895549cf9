#include <functional>

#include "game/ChatLog.h"
#include "shell/FrontEnd.h"
#include "tests/game/GameFixture.h"

// A sender may leave out the separator after the last field: that field still
// counts, in every message group. A field that is really missing does not.
namespace corvel::test {
namespace {

using LastField = GameFixture;

// The message as a sender that ends its last field with the terminator alone would send it.
std::string WithoutLastSeparator(const std::vector<std::string_view>& fields) {
    std::string bytes;
    for (std::string_view f : fields) {
        bytes += f;
        bytes += FIELD_SEPARATOR;
    }
    bytes.back() = MESSAGE_TERMINATOR;
    return bytes;
}

TEST_F(LastField, CountsInEveryMessageGroup) {
    state().Players[2].Name.set("Ann");
    state().Players[2].Map = 1;
    const struct {
        const char* group;
        std::vector<std::string_view> fields;
        std::function<bool()> applied;
    } cases[] = {
        {"alert", {"alertmsg", "Hello"}, [&] { return tc.dialogs.texts.contains(QStringLiteral("Hello")); }},
        {"account",
         {"newcharclasses", "1", "Fighter", "10", "5", "5", "3", "2", "1", "1", "Mage", "6", "12", "4", "1",
          "1", "2", "4"},
         [&] { return state().Classes.size() == 2 && state().Classes.find(1)->MAGI == 4; }},
        {"player", {"playerhp", "100", "50"}, [&] { return state().Own()->HP == 50; }},
        {"player", {"playerstats", "1", "2", "3", "4"}, [&] { return state().Own()->MAGI == 4; }},
        {"map", {"checkformap", "4", "9"}, [&] { return state().Players[2].Map == 0; }},
        {"map", {"mapkey", "3", "4", "1"}, [&] { return state().DoorState.get(3, 4) == 1; }},
        {"chat",
         {"saymsg", "Hi", "12"},
         [&] {
             ChatLog& log = window().chatLog();
             return log.LineCount() == 1 && log.LineColour(0) == QColor(255, 0, 0);
         }},
        {"chat", {"weather", "3"}, [&] { return state().WeatherCode == 3; }},
        {"definitions", {"updateitem", "7", "Sword", "12", "1"}, [&] { return state().Items[7].Type == 1; }},
        {"definitions",
         {"updatespell", "4", "Heal"},
         [&] { return state().Spells[4].Name.trimmed() == "Heal"; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.group) + " " + std::string(c.fields.front()));
        EXPECT_FALSE(c.applied());
        Feed(WithoutLastSeparator(c.fields));
        EXPECT_TRUE(c.applied());
    }
}

TEST_F(LastField, AFieldThatIsNotThereStillStopsTheMessage) {
    state().Own()->HP = 7;
    Feed(Msg({"playerhp", "100"}));           // current missing, separator kept
    Feed(WithoutLastSeparator({"playerhp"})); // nothing after the name
    Feed(Msg({"updateshop", "4"}));           // name missing
    Feed(WithoutLastSeparator({"mapkey", "3", "4"}));
    EXPECT_EQ(state().Own()->HP, 7);
    EXPECT_EQ(state().Own()->MaxHP, 0);
    EXPECT_TRUE(state().Shops[4].Name.blank());
    EXPECT_EQ(state().DoorState.get(3, 4), 0);
}

} // namespace
} // namespace corvel::test
