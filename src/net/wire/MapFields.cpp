/*
 * Writes a map record as message fields and reads it back in the same order: the properties, then
 * each tile's eight numbers by tile index, then the NPC numbers at indices 1 to LIMIT_MAP_NPCS.
 * Both functions must keep that order in step.
 */
#include "net/wire/MapFields.h"

#include "net/wire/FieldCursor.h"

namespace corvel {

void AppendMapFields(MessageBuilder& m, const MapRecord& map) {
    m.text(map.Name.trimmed()).number(map.Revision).number(map.Moral);
    m.number(map.Up).number(map.Down).number(map.Left).number(map.Right).number(map.Music);
    m.number(map.BootMap).number(map.BootX).number(map.BootY).number(map.Shop);
    for (int i = 0; i < MAP_TILE_COUNT; ++i) {
        const TileRecord& t = map.Tile.byIndex(i);
        m.number(t.Ground).number(t.Mask).number(t.Anim).number(t.Fringe);
        m.number(t.Type).number(t.Data1).number(t.Data2).number(t.Data3);
    }
    for (long n = 1; n <= LIMIT_MAP_NPCS; ++n) m.number(map.Npc[n]);
}

std::optional<MapRecord> ReadMapFields(const MessageFields& fields, std::size_t first) {
    // Read whole before anything is handed out, so a broken message changes nothing.
    MapRecord map;
    FieldCursor c(fields, first);
    c.text(map.Name).number(map.Revision).number(map.Moral);
    c.number(map.Up).number(map.Down).number(map.Left).number(map.Right).number(map.Music);
    c.number(map.BootMap).number(map.BootX).number(map.BootY).number(map.Shop);
    // Stops early once the cursor fails; the NPC loop below needs no such check because cursor
    // calls after a failure do nothing. Tile i's Ground is field first + 12 + 8 * i, so tile 3's
    // is first + 36.
    for (int i = 0; i < MAP_TILE_COUNT && c.ok(); ++i) {
        TileRecord& t = map.Tile.byIndex(i);
        c.number(t.Ground).number(t.Mask).number(t.Anim).number(t.Fringe);
        c.number(t.Type).number(t.Data1).number(t.Data2).number(t.Data3);
    }
    for (long n = 1; n <= LIMIT_MAP_NPCS; ++n) c.number(map.Npc[n]);
    if (!c.ok()) return std::nullopt;
    return map;
}

} // namespace corvel
