#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Who may do what at which access level. Qt-free.
namespace corvel::server {

// Access levels go from 0 (a player) to 4 (an administrator); a level above
// 4 counts as an administrator.
inline constexpr int HIGHEST_ACCESS_LEVEL = 4;

// The staff requests, each with the lowest level that may use it.
enum class StaffRequest {
    GlobalMessage,
    AdminMessage,
    Kick,
    Location,
    WarpMeTo,
    WarpToMe,
    WarpTo,
    SetSprite,
    MapReport,
    MapRespawn,
    SetMotd,
    BanList,
    Ban,
    SetAccess,
    BanDestroy,
    EditMap,         // the map editor and the map it sends
    EditDefinitions, // the item, NPC, shop and spell editors and what they send
};

int RequiredLevel(StaffRequest request);
bool MayUse(int access, StaffRequest request);

// Whether staff of one level may kick, ban or move a player of another: never
// one of a higher level than their own.
bool MayActOn(int actorAccess, int targetAccess);

// Why a change of a player's access level is refused, as the text shown to the
// staff member; nullopt when it may be made. Levels run 0..4, and nobody gives
// a level above their own or changes the level of someone above them.
std::optional<std::string> AccessChangeProblem(int actorAccess, int targetAccess, int newLevel);

// A whole number in decimal (an optional minus, digits, blanks around), as
// staff requests carry them; nullopt for anything else or beyond 32 bits.
std::optional<std::int32_t> WholeNumber(std::string_view text);

// An access level read from a typed or sent field: a whole number 0..4, else nullopt.
std::optional<int> ParseAccessLevel(std::string_view text);

} // namespace corvel::server
