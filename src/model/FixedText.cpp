/*
 * Trims only space characters from both ends; an all-blank or empty text gives an empty view.
 */
#include "model/FixedText.h"

namespace corvel {

std::string_view TrimBlanks(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

} // namespace corvel
