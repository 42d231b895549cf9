#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace corvel {

// Reads the longest numeric prefix after leading blanks (sign and fraction
// allowed), rounded to the nearest whole number with halves to even; 0 when
// there is no number. Values beyond the 64-bit range saturate.
std::int64_t ReadNumber(std::string_view text);

// Whether a value fits the width of field type T.
template <typename T> constexpr bool FitsWidth(std::int64_t value) {
    static_assert(std::is_integral_v<T>);
    return value >= static_cast<std::int64_t>(std::numeric_limits<T>::min()) &&
           value <= static_cast<std::int64_t>(std::numeric_limits<T>::max());
}

// Reads a number and stores it at the width of T; nullopt when it does not fit.
template <typename T> std::optional<T> ReadNumberAs(std::string_view text) {
    const std::int64_t value = ReadNumber(text);
    if (!FitsWidth<T>(value)) return std::nullopt;
    return static_cast<T>(value);
}

// Decimal text without leading blanks, as numbers travel in messages and files.
std::string NumberText(std::int64_t value);

// Decimal text with one leading blank when not negative, as labels and editor boxes show numbers.
std::string DisplayNumberText(std::int64_t value);

} // namespace corvel
