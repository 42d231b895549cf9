/*
 * Builds a new CharacterRow for one class. The character starts at the world's start point, facing
 * down, with its vitals and statistics copied from the class record.
 */
#include "server/game/StartingCharacter.h"

#include "model/Codes.h"

namespace corvel::server {

CharacterRow StartingCharacter(const World& world, int classIndex) {
    // at() throws std::out_of_range for an index outside the class list, so a bad class index
    // never yields a row.
    const ClassDef& c = world.classes.at(static_cast<std::size_t>(classIndex));
    CharacterRow row;
    row.classIndex = classIndex;
    row.sprite = c.sprite;
    row.map = world.start.map;
    row.x = world.start.x;
    row.y = world.start.y;
    row.dir = static_cast<int>(Direction::Down);
    row.hp = c.record.HP;
    row.mp = c.record.MP;
    row.sp = c.record.SP;
    row.str = c.record.STR;
    row.def = c.record.DEF;
    row.speed = c.record.SPEED;
    row.magi = c.record.MAGI;
    return row;
}

} // namespace corvel::server
