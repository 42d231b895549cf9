#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "model/ClientState.h"

// List lines naming definitions, as the index, the map properties and the shop
// editor show them: the number, a colon, a blank and the trimmed name (an
// unnamed definition shows the number, the colon and the blank alone). Texts
// are Windows-1252, as the model holds them.
namespace corvel {

enum class EditorKind { Item, Npc, Shop, Spell };

std::string DefinitionLine(long number, std::string_view trimmedName);

// How the shop and NPC editors show a definition without a name (greyed).
inline constexpr std::string_view UNNAMED_DEFINITION = "(none)";

// The trimmed name of definition n of a kind; empty outside its table.
std::string DefinitionName(const ClientState& state, EditorKind kind, long n);

// Lines 1 to 255 of a kind, in order.
std::vector<std::string> DefinitionLines(const ClientState& state, EditorKind kind);

} // namespace corvel
