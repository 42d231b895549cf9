/*
 * Parses decimal text into a rounded 64-bit whole number, and formats numbers back as text, either
 * bare or with the display blank in front.
 */
#include "model/NumberReader.h"

namespace corvel {

namespace {
// Once the whole part reaches this value, later digits are skipped instead of multiplied in, so
// whole * 10 + 9 can never pass the 64-bit maximum; the fraction is then ignored.
constexpr std::int64_t kSaturation = std::numeric_limits<std::int64_t>::max() / 10 - 1;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
} // namespace

std::int64_t ReadNumber(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    std::int64_t whole = 0;
    bool saturated = false;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
        if (whole >= kSaturation) {
            saturated = true;
            continue;
        }
        whole = whole * 10 + (text[i] - '0');
    }
    // Rounding looks at the fraction only: first digit decides, the rest breaks a tie.
    if (!saturated && i < text.size() && text[i] == '.') {
        ++i;
        if (i < text.size() && IsDigit(text[i])) {
            const int first = text[i] - '0';
            ++i;
            bool restNonZero = false;
            for (; i < text.size() && IsDigit(text[i]); ++i) restNonZero = restNonZero || text[i] != '0';
            // Rounding is applied to the magnitude before the sign: 2.5 gives 2, 3.5 gives 4, 2.51
            // gives 3, and -3.5 gives -4.
            if (first > 5 || (first == 5 && restNonZero) || (first == 5 && !restNonZero && (whole % 2) == 1))
                ++whole;
        }
    }
    return negative ? -whole : whole;
}

std::string NumberText(std::int64_t value) {
    return std::to_string(value);
}

std::string DisplayNumberText(std::int64_t value) {
    // For example, 5 shows as " 5" and -5 as "-5", so both take the same width.
    return value < 0 ? std::to_string(value) : " " + std::to_string(value);
}

} // namespace corvel
