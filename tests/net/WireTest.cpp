/*
 * Checks the message format from both ends. MessageBuilder writes the name and each field, each
 * followed by FIELD_SEPARATOR, and ends with MESSAGE_TERMINATOR. MessagePipe cuts incoming bytes
 * at terminators, splits each message into MessageFields and hands it to the Dispatcher. The
 * Dispatcher finds handlers by name without regard to case and reports every received name to its
 * echo. ReceiveBuffer keeps partial messages between arrivals and drops any message longer than
 * MAX_MESSAGE_LENGTH while staying bounded.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/wire/Dispatcher.h"
#include "net/wire/MessageBuilder.h"

namespace corvel {

namespace {
const std::string T(1, MESSAGE_TERMINATOR);
const std::string S(1, FIELD_SEPARATOR);

// Records every dispatched message as its fields.
struct Recorder {
    Dispatcher dispatcher;
    // The pipe is declared after the dispatcher it is given, because members are built in
    // declaration order.
    MessagePipe pipe{dispatcher};
    std::vector<std::vector<std::string>> seen;
    std::vector<std::string> echoed;
    // The default names cover the messages these tests send; any other name reaches only the echo.
    explicit Recorder(std::initializer_list<const char*> names = {"a", "alertmsg", "b"}) {
        for (const char* n : names)
            dispatcher.on(n, [this](const MessageFields& f) {
                // Fields view the message bytes, so they are copied into strings to keep them
                // after the handler returns.
                std::vector<std::string> copy;
                for (std::size_t i = 0; i < f.size(); ++i) copy.emplace_back(f[i]);
                seen.push_back(copy);
            });
        dispatcher.setEcho([this](std::string_view n) { echoed.emplace_back(n); });
    }
};
} // namespace

TEST(MessageBuilder, BuildsTheWireForm) {
    EXPECT_EQ(MessageBuilder("getclasses").build(), "getclasses" + S + T);
    EXPECT_EQ(MessageBuilder("login").text("Bob").number(-12).build(),
              "login" + S + "Bob" + S + "-12" + S + T);
}

TEST(MessageBuilder, RefusesFieldsThatWouldBreakTheFraming) {
    // A NUL byte or the byte \xED in a field, alone or after text, spoils the whole builder. ok()
    // turns false, and build gives an empty string even after a valid number is added.
    for (const std::string& bad : {std::string("a\0b", 3), std::string("caf\xED"), std::string(1, '\xED')}) {
        MessageBuilder b("saymsg");
        b.text(bad).number(1);
        EXPECT_FALSE(b.ok());
        EXPECT_EQ(b.build(), "");
    }
    // The high byte \xE9 is not refused, so single-byte accented text passes.
    EXPECT_TRUE(WireSafe("plain text \xE9"));
    EXPECT_FALSE(WireSafe(std::string("\0", 1)));
}

TEST(MessageFields, SplitsAtEverySeparatorKeepingEmptyFields) {
    // The fields view the message, so it must outlive them.
    const std::string bare = "name" + S;
    const std::string three = "x" + S + S + "3" + S;
    const std::string wide = "n" + S + "300" + S;
    MessageFields f;
    f.split(bare);
    ASSERT_EQ(f.size(), 2u);
    EXPECT_EQ(f[0], "name");
    EXPECT_EQ(f[1], "");
    f.split(three);
    // "x", two separators, "3" and a separator give x, an empty field, 3 and the empty field after
    // the last separator.
    EXPECT_EQ(f.size(), 4u);
    EXPECT_EQ(f.number(2), 3);
    // Fields a message does not have read as empty and 0.
    EXPECT_EQ(f[17], "");
    EXPECT_EQ(f.number(17), 0);
    f.split(wide);
    // 300 does not fit an unsigned byte, so numberAs gives nothing, while a 16-bit read gives 300.
    EXPECT_FALSE(f.numberAs<std::uint8_t>(1).has_value());
    EXPECT_EQ(f.numberAs<std::int16_t>(1), 300);
}

TEST(Dispatch, NamesAreCaseInsensitiveAndUnknownNamesIgnored) {
    Recorder r;
    r.pipe.ReceiveData("ALERTMSG" + S + "x" + S + T + "AlertMsg" + S + T + "alertmsg" + S + T + "nosuch" + S +
                       T);
    // ALERTMSG and AlertMsg reach the alertmsg handler along with the exact spelling; nosuch has
    // no handler and is skipped.
    EXPECT_EQ(r.seen.size(), 3u);
    // The echo shows every name as received, recognised or not.
    EXPECT_EQ(r.echoed, (std::vector<std::string>{"ALERTMSG", "AlertMsg", "alertmsg", "nosuch"}));
}

TEST(Dispatch, CutsTheStreamAtTerminators) {
    Recorder r;
    const std::string third = "b" + S + "3" + S + T;
    // The third message is fed as its first three bytes, then its last separator, then an empty
    // read, then its terminator. It is handled only when the terminator arrives.
    r.pipe.ReceiveData("a" + S + "1" + S + T + "a" + S + "2" + S + T + third.substr(0, 3));
    EXPECT_EQ(r.seen.size(), 2u);
    r.pipe.ReceiveData(third.substr(3, 1));
    r.pipe.ReceiveData("");
    EXPECT_EQ(r.seen.size(), 2u);
    r.pipe.ReceiveData(third.substr(4));
    ASSERT_EQ(r.seen.size(), 3u);
    EXPECT_EQ(r.seen[2], (std::vector<std::string>{"b", "3", ""}));
}

TEST(Dispatch, EmptyMessagesDoNothing) {
    Recorder r;
    r.pipe.ReceiveData(T + T + T);
    // Three terminators in a row are three empty messages, which reach neither a handler nor the
    // echo.
    EXPECT_TRUE(r.seen.empty());
    EXPECT_TRUE(r.echoed.empty());
}

TEST(Dispatch, EveryCutOfAStreamGivesTheSameMessages) {
    // The stream holds an empty message and an empty field, so every cut must handle those too;
    // cut2 steps by 3 from cut1.
    const std::string stream = "a" + S + "1" + S + T + T + "b" + S + S + T + "a" + S + "hello" + S + T;
    Recorder whole;
    whole.pipe.ReceiveData(stream);
    for (std::size_t cut1 = 0; cut1 <= stream.size(); ++cut1)
        for (std::size_t cut2 = cut1; cut2 <= stream.size(); cut2 += 3) {
            Recorder r;
            r.pipe.ReceiveData(stream.substr(0, cut1));
            r.pipe.ReceiveData(stream.substr(cut1, cut2 - cut1));
            r.pipe.ReceiveData(stream.substr(cut2));
            ASSERT_EQ(r.seen, whole.seen) << cut1 << "," << cut2;
        }
}

TEST(Dispatch, ReentryKeepsEveryMessageWholeAndInOrder) {
    Dispatcher d;
    MessagePipe pipe(d);
    std::vector<std::string> order;
    bool fed = false;
    d.on("first", [&](const MessageFields& f) {
        order.push_back("first:" + f.text(1));
        // A handler that yields: the rest of the stream arrives inside it.
        if (!fed) {
            fed = true;
            pipe.ReceiveData("d" + S + "4" + S + T);
        }
        order.push_back("first-end:" + f.text(1));
    });
    d.on("b", [&](const MessageFields& f) { order.push_back("b:" + f.text(1)); });
    d.on("d", [&](const MessageFields& f) { order.push_back("d:" + f.text(1)); });
    pipe.ReceiveData("first" + S + "1" + S + T + "b" + S + "2" + S + T + "b" + S + "3" + S + T);
    // The nested call first handles b 2 and b 3, already buffered behind first, then the d it
    // appended. The outer handler finishes last, and no message runs twice.
    EXPECT_EQ(order, (std::vector<std::string>{"first:1", "b:2", "b:3", "d:4", "first-end:1"}));
}

TEST(ReceiveBuffer, OversizedMessagesAreDroppedAndTheStreamResumes) {
    Recorder r;
    const std::string huge(static_cast<std::size_t>(MAX_MESSAGE_LENGTH) + 1, 'x');
    // Whole in one arrival.
    r.pipe.ReceiveData(huge + T + "a" + S + "after" + S + T);
    // The oversized message is dropped up to its terminator, and the message after it is handled.
    ASSERT_EQ(r.seen.size(), 1u);
    EXPECT_EQ(r.seen[0][1], "after");
    // Arriving in pieces, without a terminator for a long time: the buffer stays bounded.
    for (int i = 0; i < 200; ++i) r.pipe.ReceiveData(std::string(1460, 'y'));
    // 200 arrivals of 1460 bytes, 292000 in all, come with no terminator. The held bytes stay
    // within one limit plus one arrival, and the storage within four limits.
    EXPECT_LE(r.pipe.buffer().pending(), static_cast<std::size_t>(MAX_MESSAGE_LENGTH) + 1460);
    EXPECT_LE(r.pipe.buffer().capacity(), 4u * static_cast<std::size_t>(MAX_MESSAGE_LENGTH));
    r.pipe.ReceiveData("tail-of-the-long-one" + T + "b" + S + "ok" + S + T);
    ASSERT_EQ(r.seen.size(), 2u);
    EXPECT_EQ(r.seen[1][1], "ok");
    // Two drops are counted: the huge message and the long run ended by its tail.
    EXPECT_EQ(r.pipe.buffer().dropped(), 2u);
    // The longest allowed message still arrives.
    const std::string longest = "a" + S + std::string(static_cast<std::size_t>(MAX_MESSAGE_LENGTH) - 2, 'z');
    r.pipe.ReceiveData(longest + T);
    EXPECT_EQ(r.seen.size(), 3u);
}

// An empty read is harmless whenever it comes: on a buffer that never held a
// byte (no storage yet), and after everything held was taken.
TEST(ReceiveBuffer, EmptyReadsBeforeAndAfterMessages) {
    ReceiveBuffer b;
    b.append("", 0);
    EXPECT_FALSE(b.pop());
    b.append("a" + S + T);
    // pop gives a whole message without its terminator, and clear empties the buffer before the
    // second empty read.
    EXPECT_EQ(b.pop().value_or(""), "a" + S);
    b.clear();
    b.append("", 0);
    EXPECT_FALSE(b.pop());
    EXPECT_EQ(b.pending(), 0u);
}

} // namespace corvel
