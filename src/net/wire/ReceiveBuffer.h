#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "model/Limits.h"

// Inbound bytes not yet cut into messages. A byte buffer with a read cursor and
// occasional compaction: taking a message off the front never moves the rest.
// A message longer than MAX_MESSAGE_LENGTH is dropped and the stream resumes
// after the next terminator, so the buffer stays bounded.
namespace corvel {

class ReceiveBuffer {
public:
    void append(const char* data, std::size_t size);
    void append(std::string_view data) { append(data.data(), data.size()); }

    // Takes the next complete, non-empty message off the front, without its
    // terminator. The view stays valid until the next append() or clear().
    std::optional<std::string_view> pop();

    void clear();
    // Forgets everything, also the rest of an oversized message still being dropped:
    // the next byte appended starts a message.
    void reset();
    // Bytes held that are not yet part of a complete message.
    std::size_t pending() const { return bytes_.size() - read_; }
    std::size_t capacity() const { return bytes_.capacity(); }
    // Messages dropped for being too long.
    std::uint64_t dropped() const { return dropped_; }

private:
    std::vector<char> bytes_;
    std::size_t read_ = 0;  // start of the first message not yet taken
    std::size_t scan_ = 0;  // everything before this is known to hold no terminator
    bool skipping_ = false; // inside an oversized message: drop through the next terminator
    std::uint64_t dropped_ = 0;
};

} // namespace corvel
