#pragma once

#include <string_view>

namespace corvel::server {

inline constexpr int MAX_CHAT_LENGTH = 200;

// Why a chat text is refused, as the text shown to the sender; nullptr when it may go out.
const char* ChatProblem(std::string_view text);

} // namespace corvel::server
