/*
 * Converts text between single-byte Windows-1252 and UTF-8. Bytes 0x80..0x9F go through a 32-entry
 * table, and every other byte equals its own code point; the reverse direction accepts those same
 * identity ranges and otherwise searches the same table. Utf8ToCp1252 decodes one UTF-8 sequence
 * at a time and writes one output byte per sequence, with '?' for anything malformed or
 * unmappable, while Cp1252ToUtf8 encodes each byte's code point.
 */
#include "model/CodePage.h"

#include <array>

namespace corvel {

namespace {
// 0x80..0x9F; the five bytes Windows leaves undefined map to the C1 control of the same number.
constexpr std::array<char32_t, 32> kHigh = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                            0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                            0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                            0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Picks 1 to 4 bytes by the size of the code point; e.g. U+00E9 is below 0x800, so it gives 0xC0|3
// = 0xC3, then 0x80|0x29 = 0xA9.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// Decodes one UTF-8 sequence at text[i]; returns the code point or -1, and advances i.
long DecodeUtf8(std::string_view text, std::size_t& i) {
    const auto b0 = static_cast<unsigned char>(text[i]);
    int extra = 0;
    char32_t cp = 0;
    if (b0 < 0x80) {
        ++i;
        return b0;
    } else if ((b0 & 0xE0) == 0xC0) {
        extra = 1;
        cp = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2;
        cp = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3;
        cp = b0 & 0x07;
    } else {
        // A continuation byte or a byte from 0xF8 up cannot start a sequence, so it fails alone
        // and only it is consumed.
        ++i;
        return -1;
    }
    std::size_t j = i + 1;
    for (int k = 0; k < extra; ++k, ++j) {
        // A sequence cut off by the end of the text consumes the rest of the text.
        if (j >= text.size()) {
            i = text.size();
            return -1;
        }
        const auto b = static_cast<unsigned char>(text[j]);
        // The bad byte is not consumed: i is left on it so the caller decodes it as the start of
        // the next sequence.
        if ((b & 0xC0) != 0x80) {
            i = j;
            return -1;
        }
        // Each continuation byte adds its low 6 bits below those already gathered.
        cp = (cp << 6) | (b & 0x3F);
    }
    i = j;
    return static_cast<long>(cp);
}
} // namespace

char32_t Cp1252ToCodePoint(unsigned char byte) {
    // e.g. byte 0x85 reads table entry 5.
    if (byte >= 0x80 && byte <= 0x9F) return kHigh[byte - 0x80];
    return byte;
}

int CodePointToCp1252(char32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
    // Bytes 0x80..0x9F can only come back through this search, so code points outside the identity
    // ranges and the table give -1.
    for (std::size_t k = 0; k < kHigh.size(); ++k)
        if (kHigh[k] == cp) return static_cast<int>(0x80 + k);
    return -1;
}

std::string Utf8ToCp1252(std::string_view utf8, bool* lossless) {
    std::string out;
    // Each decoded sequence yields exactly one byte and consumes at least one, so the output never
    // outgrows the input.
    out.reserve(utf8.size());
    bool clean = true;
    for (std::size_t i = 0; i < utf8.size();) {
        const long cp = DecodeUtf8(utf8, i);
        // A malformed sequence (-1) is sent to the same '?' path as a character with no byte.
        const int byte = cp < 0 ? -1 : CodePointToCp1252(static_cast<char32_t>(cp));
        if (byte < 0) {
            out.push_back('?');
            clean = false;
        } else {
            out.push_back(static_cast<char>(byte));
        }
    }
    if (lossless) *lossless = clean;
    return out;
}

std::string Cp1252ToUtf8(std::string_view cp1252) {
    std::string out;
    out.reserve(cp1252.size());
    // A byte can take up to 3 UTF-8 bytes, so the reserve is only a starting size.
    for (char c : cp1252) AppendUtf8(out, Cp1252ToCodePoint(static_cast<unsigned char>(c)));
    return out;
}

} // namespace corvel
