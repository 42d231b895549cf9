/*
 * Keeps request handlers under lower-cased names so that a request is found in any letter case.
 */
#include "server/net/RequestTable.h"

#include <QtGlobal>

#include <array>

#include "server/rules/Names.h"

namespace corvel::server {

namespace {

// No request name is longer; longer names are unknown without a look.
constexpr std::size_t kLongestName = 48;

} // namespace

void RequestTable::add(std::string_view name, When when, RequestHandler handler) {
    std::string key(name);
    for (char& c : key) c = Lower(c);
    if (key.size() > kLongestName || entries_.count(key))
        qFatal("request %s registered twice or too long", key.c_str());
    entries_.emplace(std::move(key), Entry{when, std::move(handler)});
}

const RequestTable::Entry* RequestTable::find(std::string_view name) const {
    // Longer names were never registered, and this check also bounds the fold into the fixed
    // buffer. The transparent hash then looks up a view of that buffer without building a string.
    if (name.size() > kLongestName) return nullptr;
    std::array<char, kLongestName> lower;
    for (std::size_t i = 0; i < name.size(); ++i) lower[i] = Lower(name[i]);
    const auto it = entries_.find(std::string_view(lower.data(), name.size()));
    return it == entries_.end() ? nullptr : &it->second;
}

} // namespace corvel::server
