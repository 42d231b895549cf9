#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include "server/game/ServerContext.h"

namespace corvel::server {

// The server's request handlers by lower-cased request name, each with the state it needs.
class RequestTable {
public:
    struct Entry {
        When when;
        RequestHandler handler;
    };

    // Registers a request; a name registered twice is a programming error and stops the server.
    void add(std::string_view name, When when, RequestHandler handler);
    // The entry of a request name in any letter case; nullptr for unknown names.
    const Entry* find(std::string_view name) const;

private:
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, Entry, NameHash, std::equal_to<>> entries_;
};

} // namespace corvel::server
