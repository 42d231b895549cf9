#pragma once

#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "net/wire/MessageFields.h"
#include "net/wire/ReceiveBuffer.h"

namespace corvel {

using MessageHandler = std::function<void(const MessageFields&)>;

// The table of message handlers, chosen by the lower-cased message name.
// Unknown names are ignored.
class Dispatcher {
public:
    // Registers the handler of a (case-insensitive) message name.
    void on(std::string_view name, MessageHandler handler);
    bool knows(std::string_view name) const;
    // Every registered name, lower-cased, in alphabetical order.
    std::vector<std::string> names() const;

    // Called with field 0 as received, for every dispatched message (the debug echo).
    void setEcho(std::function<void(std::string_view)> echo) { echo_ = std::move(echo); }
    // Called with the lower-cased name and the fields of every message that has a
    // handler, just before the handler runs, so the watcher sees the state the
    // message is about to change (the sound effects listen here).
    using Watch = std::function<void(std::string_view name, const MessageFields& fields)>;
    void setWatch(Watch watch) { watch_ = std::move(watch); }

    // Splits the message into `fields` and runs the handler of its name.
    void DispatchMessage(std::string_view message, MessageFields& fields);

private:
    struct NameHash {
        using is_transparent = void;
        // FNV-1a: message names are short, and this is far cheaper than the library's hash for them.
        std::size_t operator()(std::string_view s) const {
            std::size_t h = 14695981039346656037ull;
            for (char c : s) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
            return h;
        }
    };
    std::unordered_map<std::string, MessageHandler, NameHash, std::equal_to<>> handlers_;
    std::function<void(std::string_view)> echo_;
    Watch watch_;
};

// Cuts arriving bytes into messages and dispatches them, oldest first. Safe to
// re-enter from a handler: each message is taken off the buffer (and copied to
// storage of its own nesting level) before it is dispatched, and the buffer is
// searched afresh after every dispatch.
class MessagePipe {
public:
    explicit MessagePipe(Dispatcher& dispatcher) : dispatcher_(dispatcher) {}

    void ReceiveData(const char* data, std::size_t size);
    void ReceiveData(std::string_view data) { ReceiveData(data.data(), data.size()); }
    void clear() { buffer_.clear(); }
    // A new stream: nothing received before counts, not even a message being dropped.
    void reset() { buffer_.reset(); }
    const ReceiveBuffer& buffer() const { return buffer_; }

private:
    struct Level {
        std::string message;
        MessageFields fields;
    };
    Dispatcher& dispatcher_;
    ReceiveBuffer buffer_;
    std::deque<Level> levels_; // one per nesting depth; deque keeps them in place
    std::size_t depth_ = 0;
};

} // namespace corvel
