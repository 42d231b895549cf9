#pragma once

#include <string>
#include <string_view>

// Text inside the model, on the wire and in files is single-byte Windows-1252.
// These convert at the boundary to UTF-8 (what widgets and logs use).
namespace corvel {

// Converts UTF-8 to Windows-1252. A character with no Windows-1252 byte (or a
// malformed sequence) becomes '?', and *lossless is set to false when given.
std::string Utf8ToCp1252(std::string_view utf8, bool* lossless = nullptr);

// Converts Windows-1252 to UTF-8. Every byte has a character.
std::string Cp1252ToUtf8(std::string_view cp1252);

// Unicode code point of one Windows-1252 byte.
char32_t Cp1252ToCodePoint(unsigned char byte);

// Windows-1252 byte of a code point, or -1 when there is none.
int CodePointToCp1252(char32_t cp);

} // namespace corvel
