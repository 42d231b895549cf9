#pragma once

#include <optional>
#include <string>
#include <string_view>

// What account names, character names and passwords may be. Qt-free.
namespace corvel::server {

inline constexpr int MIN_NAME_LENGTH = 3;
inline constexpr int MIN_PASSWORD_LENGTH = 8;
inline constexpr int MAX_PASSWORD_LENGTH = 64;

// A-Z made lower case; every other character as it is.
inline char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Every character within 32..126.
bool PlainAscii(std::string_view text);

// Names compare without regard to letter case, as the database compares them.
bool SameName(std::string_view a, std::string_view b);
// The name with A-Z made lower case: one key for all the ways of writing it.
std::string FoldCase(std::string_view name);

// Why an account or character name is refused, as the text shown to the user;
// nullopt when the name is fine. `what` is "account" or "character".
std::optional<std::string> NameProblem(std::string_view name, std::string_view what);
std::optional<std::string> PasswordProblem(std::string_view password);

} // namespace corvel::server
