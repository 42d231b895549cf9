#include <gtest/gtest.h>

#include <algorithm>

#include "model/Legibility.h"

namespace corvel::test {
namespace {

constexpr Rgb kChatLog{0x0B, 0x0A, 0x0D};

TEST(Legibility, ContrastRatiosOfKnownPairs) {
    EXPECT_NEAR(Contrast({0, 0, 0}, {255, 255, 255}), 21.0, 0.01);
    EXPECT_NEAR(Contrast({255, 255, 255}, {0, 0, 0}), 21.0, 0.01);
    EXPECT_NEAR(Contrast({128, 0, 0}, {0, 0, 0}), 1.93, 0.02);
    EXPECT_DOUBLE_EQ(Contrast({10, 20, 30}, {10, 20, 30}), 1.0);
}

// Every one of the 16 colour codes reads at 3:1 or better on the chat log and
// inside a name's outline; colours that already did are left exactly as they are.
TEST(Legibility, EveryPaletteColourReadsOnTheChatLogAndInsideANameOutline) {
    for (int code = 0; code < COLOR_COUNT; ++code) {
        SCOPED_TRACE(code);
        const Rgb colour = PaletteColor(code);
        const Rgb shown = LegibleOn(colour, kChatLog);
        EXPECT_GE(Contrast(shown, kChatLog), READABLE_CONTRAST);
        EXPECT_GE(Contrast(colour, OutlineFor(colour)), READABLE_CONTRAST);
        if (Contrast(colour, kChatLog) >= READABLE_CONTRAST) {
            EXPECT_EQ(shown.r, colour.r);
            EXPECT_EQ(shown.g, colour.g);
            EXPECT_EQ(shown.b, colour.b);
        } else {
            // Paler, never another hue: no channel goes down, the strongest channel stays the strongest.
            EXPECT_GE(shown.r, colour.r);
            EXPECT_GE(shown.g, colour.g);
            EXPECT_GE(shown.b, colour.b);
            const auto strongest = [](Rgb c) { return std::max({c.r, c.g, c.b}); };
            if (colour.r == strongest(colour)) {
                EXPECT_EQ(shown.r, strongest(shown));
            }
            if (colour.b == strongest(colour)) {
                EXPECT_EQ(shown.b, strongest(shown));
            }
        }
    }
    // The three the log made hard to read: dark red, purple and blue now read.
    for (int code : {4, 5, 1})
        EXPECT_NE(LegibleOn(PaletteColor(code), kChatLog).r, PaletteColor(code).r) << code;
}

} // namespace
} // namespace corvel::test
