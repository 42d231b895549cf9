#pragma once

#include <cstdint>
#include <string>

#include "server/game/ServerContext.h"
#include "server/rules/Vitals.h"

// Changing a player's state the way every feature must: the value changes,
// the player's client hears of it in the matching message, and what a crash
// must not lose is saved at once. Everything a feature changes about a player
// goes through here.
namespace corvel::server {

// ---- Vitals and statistics ----
// The maximum vitals of a character: its class and level decide them.
Vitals MaxVitalsOf(const ServerContext& ctx, const CharacterRow& c);
// Sets the vitals, each clamped to 0..its maximum, and sends "playerhp",
// "playermp" or "playersp" for each one that changed. Death is not decided here
// (see HurtPlayer).
void SetVitals(ServerContext& ctx, Session& s, Vitals v);
// Adds to the vitals (negative amounts take away), as SetVitals.
void AddVitals(ServerContext& ctx, Session& s, Vitals delta);
// Sends all three vitals with their maximums, whether they changed or not.
void SendVitals(ServerContext& ctx, Session& s);
// Sends "playerstats": strength, defense, speed, magic.
void SendStats(ServerContext& ctx, Session& s);

// ---- Experience ----
// Adds experience; each level risen raises the maximum vitals (and fills
// them), gives STAT_POINTS_PER_LEVEL statistic points, and is told to the
// player and those on its map. Saved at once.
void GrantExperience(ServerContext& ctx, Session& s, std::int64_t amount);

// ---- Inventory ----
// Whether the item number names a currency of the world.
bool IsCurrency(const ServerContext& ctx, int itemNum);
// The inventory slot an item would go to: a stack of the same currency, else
// the first empty slot; 0 when the inventory is full.
long InventorySpaceFor(const ServerContext& ctx, const CharacterRow& c, int itemNum);
// Whether `value` more of a currency would not fit onto the stack it joins (a stack holds at
// most 2^31-1). Callers refuse such a gain, saying why, before anything changes.
bool StackWouldOverflow(const ServerContext& ctx, const CharacterRow& c, int itemNum, std::int32_t value);
// Puts an item into the inventory (currency onto its stack) and sends
// "playerinvupdate"; returns the slot, or 0 when the inventory is full (then
// nothing changes and nothing is sent). Saved at once.
long GiveItem(ServerContext& ctx, Session& s, int itemNum, std::int32_t value, std::int16_t dur);
// Replaces an inventory slot (an empty InventorySlot{} clears it and takes it
// off the body if worn) and sends "playerinvupdate" (and "playerworneq" when
// the worn items changed). Saved at once.
void SetInventorySlot(ServerContext& ctx, Session& s, long slot, const InventorySlot& item);

// ---- The mark ----
// Sets or clears the mark of a player who hit another player; those on its map
// see its name change colour. A set mark lasts until `untilMs` (ctx.now() based).
void SetFlagged(ServerContext& ctx, Session& s, bool flagged, std::int64_t untilMs = 0);

// ---- Access level ----
// The player's access level as stored, which the operator may have changed from outside
// the game: a change is applied (the player is told, its map sees its name's colour) before
// the level is returned. Staff rights are always checked against this.
int StoredAccess(ServerContext& ctx, Session& s);

// ---- Saving ----
// Saves the character's state now (everything but the inventory, which is
// saved slot by slot as it changes).
void SaveNow(ServerContext& ctx, Session& s);

} // namespace corvel::server
