/*
 * Checks ReadNumber, which reads a number from the start of text, rounds fractions and saturates
 * on overflow. It also checks ReadNumberAs, which refuses values outside the target type, and two
 * number-to-text forms.
 */
#include <gtest/gtest.h>

#include "model/NumberReader.h"

namespace corvel {

TEST(NumberReader, ReadsLeadingNumericPrefix) {
    const struct {
        const char* text;
        std::int64_t value;
    } cases[] = {{" 12", 12},  {"12abc", 12}, {"abc", 0},  {"", 0},       {"2.5", 2},
                 {"3.5", 4},   {"-7", -7},    {"2.51", 3}, {"2.49", 2},   {"-2.5", -2},
                 {"-3.5", -4}, {"+5", 5},     {"  -", 0},  {".5", 0},     {"1.5x", 2},
                 {"007", 7},   {"- 3", 0},    {"4.", 4},   {"0.50001", 1}};
    // Leading blanks and a plus sign are skipped, and reading stops at the first other character.
    // An exact half rounds to the even neighbour: 2.5 gives 2, 3.5 gives 4, -2.5 gives -2, but
    // 2.51 gives 3. A point needs a digit before it and a sign needs a digit right after it, else
    // the result is 0.
    for (const auto& c : cases) EXPECT_EQ(ReadNumber(c.text), c.value) << '"' << c.text << '"';
}

TEST(NumberReader, HugeNumbersSaturateInsteadOfOverflowing) {
    EXPECT_GT(ReadNumber("99999999999999999999999999"), 1'000'000'000'000'000LL);
    EXPECT_LT(ReadNumber("-99999999999999999999999999"), -1'000'000'000'000'000LL);
}

TEST(NumberReader, StoresAtFieldWidthOrRefuses) {
    EXPECT_EQ(ReadNumberAs<std::uint8_t>("255"), 255);
    EXPECT_FALSE(ReadNumberAs<std::uint8_t>("256").has_value());
    EXPECT_FALSE(ReadNumberAs<std::uint8_t>("-1").has_value());
    EXPECT_EQ(ReadNumberAs<std::int16_t>("-32768"), -32768);
    EXPECT_FALSE(ReadNumberAs<std::int16_t>("32768").has_value());
    EXPECT_FALSE(ReadNumberAs<std::int32_t>("2147483648").has_value());
}

TEST(NumberReader, TextForms) {
    EXPECT_EQ(NumberText(-12), "-12");
    EXPECT_EQ(NumberText(7), "7");
    // DisplayNumberText puts a blank where the minus sign would go for zero and positive numbers.
    EXPECT_EQ(DisplayNumberText(30), " 30");
    EXPECT_EQ(DisplayNumberText(0), " 0");
    EXPECT_EQ(DisplayNumberText(-4), "-4");
}

} // namespace corvel
