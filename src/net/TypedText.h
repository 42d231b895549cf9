#pragma once

#include <QString>
#include <optional>
#include <string>

#include "net/wire/MessageBuilder.h"
#include "platform/QtText.h"

namespace corvel {

// Text typed by the user as it will travel, or nullopt when it holds a character
// the wire cannot carry (none in Windows-1252, or a separator or terminator byte).
inline std::optional<std::string> ToWireChecked(const QString& text) {
    bool lossless = true;
    std::string bytes = ToWire(text, &lossless);
    if (!lossless || !WireSafe(bytes)) return std::nullopt;
    return bytes;
}

} // namespace corvel
