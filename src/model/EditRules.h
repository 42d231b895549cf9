#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "model/Records.h"

// What an editor may store: every field of a definition or map within the
// range the game gives it. The server checks what staff send with these, and
// the client's editors check with the same functions before they send, so a
// refusal keeps the editor open. Each check gives the reason for a refusal as
// the text shown to the staff member ("the name is empty"), or nullopt when
// the value may be stored.
namespace corvel {

// The highest tile number a layer may hold: the tile picker's 255 rows of 7.
inline constexpr int HIGHEST_TILE_NUMBER = 255 * 7 - 1;

// A text as it arrived: at most `width` characters, none of them a control character.
std::optional<std::string> TextProblem(std::string_view text, std::size_t width, std::string_view what);

// A definition needs a name: an unnamed one reads as an empty entry everywhere it is listed.
std::optional<std::string> ItemProblem(const ItemRecord& item);
std::optional<std::string> NpcProblem(const NpcRecord& npc);
std::optional<std::string> ShopProblem(const ShopRecord& shop);
// `classCount` is the number of classes the game has (class requirement c + 1 names class c).
std::optional<std::string> SpellProblem(const SpellRecord& spell, std::size_t classCount);
// Properties, every tile's layers, attribute code and the data that code uses.
std::optional<std::string> MapProblem(const MapRecord& map);

} // namespace corvel
