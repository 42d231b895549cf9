/*
 * Parses the volume and mute entries of the settings file, returning nullopt for anything
 * malformed so a bad entry is told apart from a valid one.
 */
#include "model/SoundSettings.h"

#include "model/FixedText.h"

namespace corvel {

std::optional<int> ReadVolumeSetting(std::string_view text) {
    text = TrimBlanks(text);
    // More than three characters can never be a valid volume, so "0100" fails here before any
    // parsing, while "007" passes as 7.
    if (text.empty() || text.size() > 3) return std::nullopt;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value > 100) return std::nullopt;
    return value;
}

std::optional<bool> ReadMuteSetting(std::string_view text) {
    text = TrimBlanks(text);
    if (text == "1") return true;
    if (text == "0") return false;
    return std::nullopt;
}

} // namespace corvel
