/*
 * Maps message names to handlers and feeds cut messages to them. Names are lower-cased on
 * registration and on lookup, so case never matters. MessagePipe pops each message from the
 * receive buffer, copies it into the Level of the current nesting depth and dispatches it from
 * there, so a handler that feeds more data in gets a fresh Level instead of overwriting the one it
 * is still reading.
 */
#include "net/wire/Dispatcher.h"

#include <algorithm>
#include <array>

namespace corvel {

namespace {
constexpr std::size_t kLongestName = 48;

// Only ASCII A to Z are folded; every other byte keeps its value.
char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string LowerCopy(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = Lower(c);
    return out;
}
} // namespace

void Dispatcher::on(std::string_view name, MessageHandler handler) {
    handlers_[LowerCopy(name)] = std::move(handler);
}

bool Dispatcher::knows(std::string_view name) const {
    return handlers_.find(LowerCopy(name)) != handlers_.end();
}

std::vector<std::string> Dispatcher::names() const {
    std::vector<std::string> out;
    out.reserve(handlers_.size());
    for (const auto& entry : handlers_) out.push_back(entry.first);
    std::sort(out.begin(), out.end());
    return out;
}

void Dispatcher::DispatchMessage(std::string_view message, MessageFields& fields) {
    fields.split(message);
    const std::string_view name = fields.name();
    if (echo_) echo_(name);
    // A name longer than 48 bytes is echoed but never handled, which keeps the lowering inside the
    // stack buffer below.
    if (name.size() > kLongestName) return;
    std::array<char, kLongestName> lower;
    for (std::size_t i = 0; i < name.size(); ++i) lower[i] = Lower(name[i]);
    const auto it = handlers_.find(std::string_view(lower.data(), name.size()));
    if (it == handlers_.end()) return;
    if (watch_) watch_(it->first, fields);
    it->second(fields);
}

void MessagePipe::ReceiveData(const char* data, std::size_t size) {
    buffer_.append(data, size);
    while (auto message = buffer_.pop()) {
        if (levels_.size() <= depth_) levels_.emplace_back();
        Level& level = levels_[depth_];
        level.message.assign(message->data(), message->size());
        ++depth_;
        struct DepthGuard {
            std::size_t& depth;
            ~DepthGuard() { --depth; }
        } guard{depth_};
        dispatcher_.DispatchMessage(level.message, level.fields);
    }
}

} // namespace corvel
