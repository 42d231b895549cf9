#pragma once

#include <string_view>

#include "model/Limits.h"

namespace corvel {

static_assert(TYPED_LINE_LENGTH == 200, "the notice below names the limit");
inline constexpr std::string_view kTypedLineFullNotice =
    "The chat line is full: it holds at most 200 characters.";

class Client;

// The chat line: every character typed in the game window goes into
// TypedLine, which the map view shows at its bottom. Backspace takes the last
// character off; Enter runs the line (chat, a slash command, or plain speech)
// and empties it. Only characters 32..126 enter the line, and at most
// TYPED_LINE_LENGTH of them: a character beyond that is refused and the
// player is told once that the line is full.
void HandleChatKey(Client& client, int characterCode);

} // namespace corvel
