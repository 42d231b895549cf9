#include <gtest/gtest.h>

#include "model/CodePage.h"

namespace corvel {

TEST(CodePage, RoundTripsEveryByte) {
    std::string all;
    for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
    bool lossless = false;
    EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(all), &lossless), all);
    EXPECT_TRUE(lossless);
}

TEST(CodePage, KnownCharacters) {
    EXPECT_EQ(Utf8ToCp1252("\xC3\xAD"), "\xED");     // í is the terminator byte
    EXPECT_EQ(Utf8ToCp1252("\xE2\x82\xAC"), "\x80"); // euro sign
    EXPECT_EQ(Cp1252ToUtf8("\x80"), "\xE2\x82\xAC");
    bool lossless = true;
    EXPECT_EQ(Utf8ToCp1252("a\xE4\xB8\xAD"
                           "b",
                           &lossless),
              "a?b"); // a CJK character has no byte
    EXPECT_FALSE(lossless);
    EXPECT_EQ(Utf8ToCp1252("\xFF\xC3", &lossless), "??"); // malformed
    EXPECT_FALSE(lossless);
}

} // namespace corvel
