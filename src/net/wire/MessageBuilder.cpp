/*
 * Accumulates an outbound message field by field, each followed by FIELD_SEPARATOR, and adds
 * MESSAGE_TERMINATOR only in build(): MessageBuilder("cast").number(3) builds cast, separator, 3,
 * separator, terminator.
 */
#include "net/wire/MessageBuilder.h"

#include <charconv>

#include "model/Limits.h"

namespace corvel {

bool WireSafe(std::string_view field) {
    return field.find(FIELD_SEPARATOR) == std::string_view::npos &&
           field.find(MESSAGE_TERMINATOR) == std::string_view::npos;
}

MessageBuilder::MessageBuilder(std::string_view name) {
    text(name);
}

MessageBuilder& MessageBuilder::text(std::string_view field) {
    // An unsafe field is still appended, but ok_ stays false for good, so build() returns empty.
    if (!WireSafe(field)) ok_ = false;
    bytes_.append(field);
    bytes_.push_back(FIELD_SEPARATOR);
    return *this;
}

MessageBuilder& MessageBuilder::number(std::int64_t value) {
    char buf[24];
    const auto res = std::to_chars(buf, buf + sizeof buf, value);
    bytes_.append(buf, res.ptr);
    bytes_.push_back(FIELD_SEPARATOR);
    return *this;
}

std::string MessageBuilder::build() const {
    if (!ok_) return {};
    std::string out = bytes_;
    out.push_back(MESSAGE_TERMINATOR);
    return out;
}

} // namespace corvel
