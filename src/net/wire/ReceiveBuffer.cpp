#include "net/wire/ReceiveBuffer.h"

#include <cstring>

namespace corvel {

namespace {
const char* FindTerminator(const char* from, std::size_t size) {
    // An empty buffer has no storage at all, and memchr must not see a null pointer.
    if (size == 0) return nullptr;
    return static_cast<const char*>(std::memchr(from, static_cast<unsigned char>(MESSAGE_TERMINATOR), size));
}
} // namespace

void ReceiveBuffer::append(const char* data, std::size_t size) {
    if (skipping_) {
        const char* t = FindTerminator(data, size);
        if (!t) return;
        skipping_ = false;
        const auto used = static_cast<std::size_t>(t - data) + 1;
        data += used;
        size -= used;
    }
    if (size == 0) return;
    // Compact only when the taken part dominates, so each byte moves O(1) times.
    if (read_ > 0 && read_ * 2 >= bytes_.size()) {
        const std::size_t keep = bytes_.size() - read_;
        if (keep > 0) std::memmove(bytes_.data(), bytes_.data() + read_, keep);
        bytes_.resize(keep);
        scan_ -= read_;
        read_ = 0;
    }
    bytes_.insert(bytes_.end(), data, data + size);
}

std::optional<std::string_view> ReceiveBuffer::pop() {
    for (;;) {
        const std::size_t end = bytes_.size();
        if (scan_ < read_) scan_ = read_;
        const char* t = FindTerminator(bytes_.data() + scan_, end - scan_);
        if (!t) {
            scan_ = end;
            if (end - read_ > static_cast<std::size_t>(MAX_MESSAGE_LENGTH)) {
                // Too long already: forget it and drop the rest of it as it arrives.
                ++dropped_;
                skipping_ = true;
                clear();
            }
            return std::nullopt;
        }
        const auto pos = static_cast<std::size_t>(t - bytes_.data());
        const std::size_t start = read_;
        read_ = pos + 1;
        scan_ = read_;
        const std::size_t length = pos - start;
        if (length > static_cast<std::size_t>(MAX_MESSAGE_LENGTH)) {
            ++dropped_;
            continue;
        }
        if (length == 0) continue;
        return std::string_view(bytes_.data() + start, length);
    }
}

void ReceiveBuffer::reset() {
    clear();
    skipping_ = false;
}

void ReceiveBuffer::clear() {
    bytes_.clear();
    read_ = 0;
    scan_ = 0;
}

} // namespace corvel
