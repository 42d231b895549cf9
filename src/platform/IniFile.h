#pragma once

#include <string>

// Private-profile (ini) files as the settings file uses them. Section and key
// names match without regard to letter case; writing keeps every other line of
// a hand-written file as it was.
namespace corvel {

// The value of key in section, or empty text when the file, section or key is missing.
// At most 4999 characters are returned.
std::string ReadIniValue(const std::string& path, const std::string& section, const std::string& key);

// Writes key=value in section, creating the file and section when missing.
// Returns false when the file cannot be written (the old file is then unchanged).
bool WriteIniValue(const std::string& path, const std::string& section, const std::string& key,
                   const std::string& value);

} // namespace corvel
