/*
 * Refuses chat text over MAX_CHAT_LENGTH bytes or holding characters outside 32..126, checking the
 * length first.
 */
#include "server/rules/ChatText.h"

#include <cstddef>

#include "server/rules/Names.h"

namespace corvel::server {

const char* ChatProblem(std::string_view text) {
    if (text.size() > static_cast<std::size_t>(MAX_CHAT_LENGTH)) return "Your message is too long.";
    if (!PlainAscii(text)) return "Your message holds characters that cannot be sent.";
    return nullptr;
}

} // namespace corvel::server
