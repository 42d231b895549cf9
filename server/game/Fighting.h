#pragma once

#include <string>

#include "server/game/ServerContext.h"
#include "server/rules/Combat.h"

// Blows that land and what follows: hurt, wear, death. Shared by the players'
// attacks (Combat) and the NPCs' (Npcs).
namespace corvel::server {

// A player's fighter: its statistics, the strength of the weapon it wears and
// the sum of its worn armour, helmet and shield.
Fighter PlayerFighter(const World& world, const CharacterRow& c);

// Takes hit points from a player; at 0 it dies (KillPlayer). `by` names the
// one who struck, as the death notice shows it ("the Slime", "Ann").
void HurtPlayer(ServerContext& ctx, Session& victim, int damage, const std::string& by);

// A player dies: it leaves what the drop rules say where it fell, loses its
// mark, gets its vitals back in full and wakes at the boot point of the map it
// died on (the world's start point when that map has none), or the open cell
// nearest to it. Saved at once.
void KillPlayer(ServerContext& ctx, Session& victim, const std::string& by);

// Takes hit points from an NPC slot; at 0 it dies (KillNpc). An NPC that
// fights back takes `attacker` as its foe.
void HurtNpc(ServerContext& ctx, int map, long slot, int damage, Session* attacker);

// Use wears equipment down by 1 durability: the weapon of a player who landed
// a blow, every worn armour piece of a player who took one. A piece that
// reaches 0 breaks and leaves the inventory.
void WearWeapon(ServerContext& ctx, Session& s);
void WearArmour(ServerContext& ctx, Session& s);

} // namespace corvel::server
