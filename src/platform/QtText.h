#pragma once

#include <QString>
#include <string>
#include <string_view>

#include "model/CodePage.h"

// The one conversion between widget text (QString) and model/wire text (Windows-1252).
namespace corvel {

inline QString FromWire(std::string_view cp1252) {
    return QString::fromStdString(Cp1252ToUtf8(cp1252));
}

// A character with no Windows-1252 byte becomes '?'; *lossless tells whether that happened.
inline std::string ToWire(const QString& text, bool* lossless = nullptr) {
    return Utf8ToCp1252(text.toStdString(), lossless);
}

} // namespace corvel
