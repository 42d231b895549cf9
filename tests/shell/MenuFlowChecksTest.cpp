/*
 * Unit checks for the pure helpers behind the menu windows: blank trimming, the filled-in test,
 * the verdict on new names, the text of class values, and the per-state table StepsOf returns.
 * Each runs without a client or a server.
 */
#include <gtest/gtest.h>

#include "shell/MenuFlow.h"
#include "shell/MenuFlowChecks.h"

namespace corvel {

TEST(MenuFlowChecks, TrimsOnlyBlanks) {
    EXPECT_EQ(TrimmedBlanks("  Bob  "), "Bob");
    // Only spaces are trimmed; the tab stays as part of the name.
    EXPECT_EQ(TrimmedBlanks("\tBob "), "\tBob");
    EXPECT_EQ(TrimmedBlanks("   "), "");
    EXPECT_EQ(TrimmedBlanks("a b"), "a b");
}

TEST(MenuFlowChecks, FilledInWantsBothBoxesBeyondBlanks) {
    // The name and the password both need something other than spaces.
    EXPECT_TRUE(FilledIn(" Bob ", "pw"));
    EXPECT_FALSE(FilledIn("   ", "pw"));
    EXPECT_FALSE(FilledIn("Bob", "  "));
    EXPECT_FALSE(FilledIn("", ""));
}

// Codes 32 to 126 pass; anything outside them, including tab, DEL, the terminator and characters
// with no Windows-1252 byte, is HighAscii.
TEST(MenuFlowChecks, NewNamesTakeOnlyCodes32To126) {
    struct Case {
        QString text;
        NameVerdict verdict;
    };
    const Case cases[] = {
        {"Bob", NameVerdict::Ok},
        {" Bob the Bold ", NameVerdict::Ok}, // blanks around are trimmed, not refused
        {"~!{}", NameVerdict::Ok},
        {"   ", NameVerdict::Empty},
        {"", NameVerdict::Empty},
        {QString::fromUtf8("J\u00f6rg"), NameVerdict::HighAscii}, // code 246
        {QString::fromUtf8("\u00ed"), NameVerdict::HighAscii},    // code 237, the terminator
        {QString(QChar(127)) + "x", NameVerdict::HighAscii},      // DEL
        {"a\tb", NameVerdict::HighAscii},                         // control character
        {QString::fromUtf8("\u4e2d"), NameVerdict::HighAscii},    // no Windows-1252 byte at all
        {QString::fromUtf8("\u20ac"), NameVerdict::HighAscii},    // Windows-1252 0x80
    };
    for (const Case& c : cases) EXPECT_EQ(CheckNewName(c.text), c.verdict) << c.text.toStdString();
}

// Each value is shown as its number, with a leading blank unless it is negative, so -5 stays "-5"
// while 0 becomes " 0".
TEST(MenuFlowChecks, ClassValuesCarryALeadingBlankUnlessNegative) {
    ClassRecord c;
    c.HP = 30;
    c.MP = -5;
    c.SP = 0;
    c.STR = 255;
    c.DEF = 7;
    c.SPEED = 1;
    c.MAGI = 12;
    const auto texts = ClassValueTexts(c);
    const std::array<QString, 7> expected = {" 30", "-5", " 0", " 255", " 7", " 1", " 12"};
    EXPECT_EQ(texts, expected);
}

// Each state names the window hidden when it starts, whether it opens a connection, and its status
// text; state 4 is the only one that connects to nothing.
TEST(MenuFlow, StepsOfEveryState) {
    struct Case {
        int state;
        const char* window;
        bool connects;
        const char* status;
    };
    const Case cases[] = {
        {0, "frmNewAccount", true, "Connected, sending new account information..."},
        {1, "frmDeleteAccount", true, "Connected, sending account deletion request ..."},
        {2, "frmLogin", true, "Connected, sending login information..."},
        {4, "frmChars", false, "Connected, getting available classes..."},
        {5, "frmNewChar", true, "Connected, sending character addition data..."},
        {6, "frmChars", true, "Connected, sending character deletion request..."},
        {7, "frmChars", true, "Connected, sending char data..."},
    };
    for (const Case& c : cases) {
        const auto steps = StepsOf(c.state);
        ASSERT_TRUE(steps) << c.state;
        EXPECT_EQ(steps->hiddenWindow, c.window);
        EXPECT_EQ(steps->connects, c.connects);
        EXPECT_EQ(steps->statusText, c.status);
    }
    // States below 0, 3 and those above 7 have no steps.
    for (int none : {-1, 3, 8, 1000}) EXPECT_FALSE(StepsOf(none)) << none;
    EXPECT_EQ(kServerDownText,
              "Sorry, the server seems to be down.  Please try to reconnect in a few minutes or "
              "visit https://corvel.example.org");
}

} // namespace corvel
