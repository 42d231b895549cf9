#pragma once

#include <string_view>

namespace corvel {

class Client;

// What becomes of the typed line after it ran.
enum class LineOutcome { Clear, Keep };

// Runs one typed line, as Enter does. The first rule that matches the line
// applies, tested in this order: the chat kinds of the first character ('
// broadcast, - emote, !name private), the commands everyone has, then those
// of each access level from Moderator up to Administrator; a line no rule
// takes is said aloud ("saymsg") unless it is blank. A command word matches
// the start of the line, most in any letter case, some only in lower case;
// its argument is the rest of the line from a fixed position, unchanged.
// Only a "/ban" too short to name anyone keeps the line.
LineOutcome RunChatLine(Client& client, std::string_view line);

} // namespace corvel
