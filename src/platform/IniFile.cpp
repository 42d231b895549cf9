/*
 * Reads and rewrites ini files as lists of lines. ReadLines loads the whole file and notes its
 * line ending; SectionName and KeyOf parse single lines, and both public functions walk the lines
 * tracking whether they are inside the wanted section, matching names with SameName regardless of
 * case. Writing replaces the first matching key in place, or inserts a new line within the section
 * or appends a new section, then writes every line to a file beside the original and renames it
 * over that.
 */
#include "platform/IniFile.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace corvel {

namespace {

constexpr std::size_t kMaxValue = 4999;

// Strips spaces, tabs and carriage returns from both ends; an all-blank line gives empty text.
std::string Trim(const std::string& s) {
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    const auto last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

bool SameName(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// crlf ends true for a missing or empty file or when any line ended in a carriage return; a file
// of bare line feeds gives false, so rewriting keeps its ending.
std::vector<std::string> ReadLines(const std::string& path, bool& crlf) {
    std::vector<std::string> lines;
    std::ifstream in(path, std::ios::binary);
    crlf = true;
    if (!in) return lines;
    std::string line;
    bool sawLf = false, sawCr = false;
    while (std::getline(in, line)) {
        sawLf = true;
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
            sawCr = true;
        }
        lines.push_back(line);
    }
    crlf = !sawLf || sawCr;
    return lines;
}

// "[name]" gives name; anything else gives nullopt-like empty with ok=false.
bool SectionName(const std::string& line, std::string& name) {
    // The name is the trimmed text between '[' and the first ']'; anything after ']' is ignored,
    // and "[]" gives an empty name.
    const std::string t = Trim(line);
    if (t.size() < 2 || t.front() != '[') return false;
    const auto close = t.find(']');
    if (close == std::string::npos) return false;
    name = Trim(t.substr(1, close - 1));
    return true;
}

// Comment lines and lines without '=' are not keys. The key ends at the first '=', so values may
// hold '='; one pair of matching quotes is removed, "'abc'" giving abc.
bool KeyOf(const std::string& line, std::string& key, std::string& value) {
    const std::string t = Trim(line);
    if (t.empty() || t[0] == ';' || t[0] == '#') return false;
    const auto eq = t.find('=');
    if (eq == std::string::npos) return false;
    key = Trim(t.substr(0, eq));
    value = Trim(t.substr(eq + 1));
    if (value.size() >= 2 &&
        ((value.front() == '"' && value.back() == '"') || (value.front() == '\'' && value.back() == '\'')))
        value = value.substr(1, value.size() - 2);
    return true;
}

} // namespace

std::string ReadIniValue(const std::string& path, const std::string& section, const std::string& key) {
    bool crlf = false;
    const auto lines = ReadLines(path, crlf);
    bool inSection = false;
    for (const auto& line : lines) {
        std::string name, k, v;
        if (SectionName(line, name)) {
            inSection = SameName(name, section);
            continue;
        }
        // Returns the first match; a missing file reads as no lines and gives empty text.
        if (inSection && KeyOf(line, k, v) && SameName(k, key)) return v.substr(0, kMaxValue);
    }
    return {};
}

bool WriteIniValue(const std::string& path, const std::string& section, const std::string& key,
                   const std::string& value) {
    bool crlf = true;
    auto lines = ReadLines(path, crlf);
    const std::string entry = key + "=" + value;
    bool inSection = false, sectionFound = false, written = false;
    // With nothing better found, a new entry goes at the end of the file.
    std::size_t insertAt = lines.size();
    for (std::size_t i = 0; i < lines.size() && !written; ++i) {
        std::string name, k, v;
        if (SectionName(lines[i], name)) {
            // A second header ends the wanted section: the entry goes just before it, behind any
            // blank lines, and only the section's first occurrence is searched.
            if (inSection) {
                insertAt = i;
                break;
            }
            inSection = SameName(name, section);
            if (inSection) {
                sectionFound = true;
                insertAt = i + 1;
            }
            continue;
        }
        // Besides replacing a matching key, tracks the last non-blank line, so a section ending
        // the file gets its entry there, before trailing blank lines.
        if (inSection) {
            if (KeyOf(lines[i], k, v) && SameName(k, key)) {
                lines[i] = entry;
                written = true;
            } else if (!Trim(lines[i]).empty()) {
                insertAt = i + 1;
            }
        }
    }
    if (!written) {
        if (sectionFound) {
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(insertAt), entry);
        } else {
            // A missing section is appended whole, after the last line.
            lines.push_back("[" + section + "]");
            lines.push_back(entry);
        }
    }
    // Write beside the file and rename, so a failed write leaves the old settings whole.
    const std::string temp = path + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        // Every line, the last included, gets the file's own line ending.
        const char* eol = crlf ? "\r\n" : "\n";
        for (const auto& line : lines) out << line << eol;
        out.flush();
        if (!out) {
            // A failed write removes the partial file and leaves the original untouched.
            std::remove(temp.c_str());
            return false;
        }
    }
    std::error_code ec;
    // A failed rename removes the temporary file, leaving the old settings in place.
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

} // namespace corvel
