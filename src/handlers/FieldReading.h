#pragma once

#include <optional>

#include "model/ClientState.h"
#include "model/Codes.h"
#include "net/wire/MessageFields.h"

// Reading checked values out of an inbound message. Each gives nullopt when the
// field is missing, does not fit the width of its type, or lies outside its
// range; the handler then ignores the whole message.
namespace corvel::fields {

// Field i is there when the message reaches it (see MessageFields::present).
inline bool Present(const MessageFields& f, std::size_t i) {
    return f.present(i);
}

template <typename T> std::optional<T> Value(const MessageFields& f, std::size_t i) {
    if (!Present(f, i)) return std::nullopt;
    return f.numberAs<T>(i);
}

template <typename T> std::optional<T> InRange(const MessageFields& f, std::size_t i, long lo, long hi) {
    auto v = Value<T>(f, i);
    if (!v || static_cast<long>(*v) < lo || static_cast<long>(*v) > hi) return std::nullopt;
    return v;
}

inline std::optional<std::uint8_t> Column(const MessageFields& f, std::size_t i) {
    return InRange<std::uint8_t>(f, i, 0, MAP_COLUMNS - 1);
}
inline std::optional<std::uint8_t> Row(const MessageFields& f, std::size_t i) {
    return InRange<std::uint8_t>(f, i, 0, MAP_ROWS - 1);
}
inline std::optional<std::uint8_t> Direction(const MessageFields& f, std::size_t i) {
    return InRange<std::uint8_t>(f, i, 0, DIRECTION_COUNT - 1);
}
inline std::optional<std::uint8_t> Moving(const MessageFields& f, std::size_t i) {
    return InRange<std::uint8_t>(f, i, 0, static_cast<long>(MovingState::Running));
}

} // namespace corvel::fields
