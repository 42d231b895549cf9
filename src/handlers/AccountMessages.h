#pragma once

#include <array>
#include <string>
#include <string_view>

#include "model/ClientState.h"
#include "model/Limits.h"
#include "net/wire/MessageFields.h"

// Reading the front end's answers, apart from the windows they fill.
namespace corvel {

inline constexpr std::string_view kFreeSlotRow = "Free Character Slot";

// The three rows of the character list from an "allchars" message, in wire
// form: "Free Character Slot" for a blank name, else name, " a level ", the
// level as a whole number, a blank and the class name. Missing fields read as empty.
std::array<std::string, LIMIT_CHARACTERS> CharacterRows(const MessageFields& fields);

// Rebuilds Classes and HighestClass from a "newcharclasses"/"classesdata"
// message. A class list whose fields run out stops at the last complete class
// (class 0 is always kept, missing fields reading as empty or 0). False, with
// the state unchanged, when the highest index or a value does not fit its width.
bool ReadClassTable(const MessageFields& fields, ClientState& state);

} // namespace corvel
