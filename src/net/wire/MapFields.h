#pragma once

#include <cstddef>
#include <optional>

#include "model/Records.h"
#include "net/wire/MessageBuilder.h"
#include "net/wire/MessageFields.h"

// A whole map as it travels after its map number, in "mapdata" from the server
// and "MAPDATA" from a map editor: the name (trimmed), revision, moral, the
// four neighbours, music, boot map, boot x and y, shop; then the eight fields
// of every tile, row by row with x varying fastest; then the five NPC numbers.
namespace corvel {

inline constexpr std::size_t MAP_PROPERTY_FIELDS = 12;
inline constexpr std::size_t TILE_FIELDS = 8;
inline constexpr std::size_t MAP_FIELDS =
    MAP_PROPERTY_FIELDS + TILE_FIELDS * MAP_TILE_COUNT + LIMIT_MAP_NPCS; // 1553

void AppendMapFields(MessageBuilder& message, const MapRecord& map);

// The map whose fields start at `first`; nullopt when one is missing or a
// number does not fit the width of its field.
std::optional<MapRecord> ReadMapFields(const MessageFields& fields, std::size_t first);

} // namespace corvel
