#pragma once

#include "server/storage/Database.h"
#include "server/world/World.h"

namespace corvel::server {

// A new character of a class, standing at the world's start point with the
// class's starting vitals and statistics. Account, slot, name and sex are the caller's.
CharacterRow StartingCharacter(const World& world, int classIndex);

} // namespace corvel::server
