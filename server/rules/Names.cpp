/*
 * Checks names and passwords against character and length rules and compares names without regard
 * to A-Z case. On refusal it returns the text shown to the user.
 */
#include "server/rules/Names.h"

#include <algorithm>

#include "model/Limits.h"

namespace corvel::server {

bool PlainAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        // A blank (32) passes, so names may hold inner blanks; tabs, control codes and bytes above
        // 126 fail.
        return u >= 32 && u <= 126;
    });
}

bool SameName(std::string_view a, std::string_view b) {
    // Sizes are compared first, so std::equal never reads past b.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Lower(x) == Lower(y); });
}

std::string FoldCase(std::string_view name) {
    std::string key(name);
    for (char& c : key) c = Lower(c);
    return key;
}

std::optional<std::string> NameProblem(std::string_view name, std::string_view what) {
    // Characters are checked before length, so a short name with a byte above 126 gets this
    // message.
    if (!PlainAscii(name)) return "You cannot use high ascii chars in your name, please reenter.";
    if (name.size() < static_cast<std::size_t>(MIN_NAME_LENGTH) ||
        name.size() > static_cast<std::size_t>(NAME_LENGTH))
        return "Your " + std::string(what) + " name must be between " + std::to_string(MIN_NAME_LENGTH) +
               " and " + std::to_string(NAME_LENGTH) + " characters long.";
    // front and back are read only after the length check has ensured at least MIN_NAME_LENGTH
    // characters.
    if (name.front() == ' ' || name.back() == ' ')
        return "Your " + std::string(what) + " name cannot begin or end with a blank.";
    return std::nullopt;
}

std::optional<std::string> PasswordProblem(std::string_view password) {
    if (password.size() < static_cast<std::size_t>(MIN_PASSWORD_LENGTH) ||
        password.size() > static_cast<std::size_t>(MAX_PASSWORD_LENGTH))
        return "Your password must be between " + std::to_string(MIN_PASSWORD_LENGTH) + " and " +
               std::to_string(MAX_PASSWORD_LENGTH) + " characters long.";
    if (!PlainAscii(password)) return "Your password can only hold plain characters (codes 32 to 126).";
    return std::nullopt;
}

} // namespace corvel::server
