#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Builds one outbound message: name, fields, a separator after each, the terminator.
// The wire has no escaping, so a field holding a separator or a terminator byte
// would corrupt the stream: such a message is refused (ok() false, build() empty).
namespace corvel {

// Whether a Windows-1252 text can travel as one field.
bool WireSafe(std::string_view field);

class MessageBuilder {
public:
    explicit MessageBuilder(std::string_view name);

    MessageBuilder& text(std::string_view field);
    MessageBuilder& number(std::int64_t value);

    bool ok() const { return ok_; }
    // The finished message, or an empty text when a field was not wire-safe.
    std::string build() const;

private:
    std::string bytes_;
    bool ok_ = true;
};

} // namespace corvel
