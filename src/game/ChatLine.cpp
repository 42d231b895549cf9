/*
 * Edits the typed line held in the shared ClientState one key at a time and runs it through
 * RunChatLine on Enter. TypedLineFull remembers that the full-line notice was shown, so it appears
 * once until Backspace or Enter resets it.
 */
#include "game/ChatLine.h"

#include "game/ChatCommands.h"
#include "game/GameWindow.h"
#include "shell/Client.h"

namespace corvel {

namespace {
constexpr int kBackspace = 8;
constexpr int kEnter = 13;
constexpr long kFullNoticeColour = static_cast<long>(ColorCode::Yellow);
} // namespace

void HandleChatKey(Client& client, int characterCode) {
    ClientState& s = client.state();
    if (characterCode == kBackspace) {
        if (!s.TypedLine.empty()) s.TypedLine.pop_back();
        // Reset so that the next overflow shows the notice again.
        s.TypedLineFull = false;
        return;
    }
    if (characterCode >= 32 && characterCode <= 126) {
        if (s.TypedLine.size() >= static_cast<std::size_t>(TYPED_LINE_LENGTH)) {
            if (!s.TypedLineFull) client.gameWindow().AddChatLine(kTypedLineFullNotice, kFullNoticeColour);
            s.TypedLineFull = true;
            return;
        }
        s.TypedLine.push_back(static_cast<char>(characterCode));
        return;
    }
    // Codes outside 32..126 other than Backspace and Enter are ignored.
    if (characterCode != kEnter) return;
    // The line is taken off before it runs: a command may let events in while it sends.
    std::string line = std::move(s.TypedLine);
    s.TypedLine.clear();
    s.TypedLineFull = false;
    // Keep puts the line back so the player can finish it.
    if (RunChatLine(client, line) == LineOutcome::Keep) s.TypedLine = std::move(line);
}

} // namespace corvel
