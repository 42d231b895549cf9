/*
 * Decides what staff of each access level may do: the level each staff request needs, whom a
 * member may act on, which level changes are allowed, and how numbers typed into staff requests
 * are read.
 */
#include "server/rules/Access.h"

#include <charconv>

#include "model/FixedText.h"

namespace corvel::server {

int RequiredLevel(StaffRequest request) {
    switch (request) {
    case StaffRequest::GlobalMessage:
    case StaffRequest::AdminMessage:
    case StaffRequest::Kick:
        return 1;
    case StaffRequest::Location:
    case StaffRequest::WarpMeTo:
    case StaffRequest::WarpToMe:
    case StaffRequest::WarpTo:
    case StaffRequest::SetSprite:
    case StaffRequest::MapReport:
    case StaffRequest::MapRespawn:
    case StaffRequest::SetMotd:
    case StaffRequest::BanList:
    case StaffRequest::Ban:
    case StaffRequest::EditMap:
        return 2;
    case StaffRequest::EditDefinitions:
        return 3;
    case StaffRequest::SetAccess:
    case StaffRequest::BanDestroy:
        return 4;
    }
    // A value outside the enumeration needs a level above HIGHEST_ACCESS_LEVEL.
    return HIGHEST_ACCESS_LEVEL + 1;
}

bool MayUse(int access, StaffRequest request) {
    return access >= RequiredLevel(request);
}

bool MayActOn(int actorAccess, int targetAccess) {
    // Equal levels may act on each other, so a level-2 member may kick another level 2 but not a
    // level 3.
    return targetAccess <= actorAccess;
}

std::optional<std::string> AccessChangeProblem(int actorAccess, int targetAccess, int newLevel) {
    if (newLevel < 0 || newLevel > HIGHEST_ACCESS_LEVEL) return "Access levels run from 0 to 4.";
    if (newLevel > actorAccess) return "You cannot give a level above your own.";
    if (targetAccess > actorAccess) return "You cannot change the level of someone above you.";
    return std::nullopt;
}

std::optional<std::int32_t> WholeNumber(std::string_view text) {
    text = TrimBlanks(text);
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // A number followed by anything else, as in "12a", leaves end short of the text and is
    // refused, and a value beyond 32 bits sets error.
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<int> ParseAccessLevel(std::string_view text) {
    const auto level = WholeNumber(text);
    if (!level || *level < 0 || *level > HIGHEST_ACCESS_LEVEL) return std::nullopt;
    return *level;
}

} // namespace corvel::server
