#pragma once

#include <cstdint>

#include "model/ClientState.h"
#include "model/Codes.h"

// The walking offsets: a character already stands on its new cell while its
// sprite slides there from the old one, 4 pixels a pass walking, 8 running.
namespace corvel {

inline constexpr int WALK_STEP_PIXELS = 4;
inline constexpr int RUN_STEP_PIXELS = 8;

// Whether a direction code names one of the four directions.
inline constexpr bool ValidDirection(long dir) {
    return dir >= 0 && dir <= 3;
}

// Puts the offsets where a step in this direction starts: 32 pixels back
// towards the cell the character comes from.
void StartSlide(int dir, std::int16_t& xOffset, std::int16_t& yOffset);

// Brings the offsets one pass closer to 0 and ends the step when both are 0.
// Each offset moves towards 0 and never past it, so a direction that changes
// in the middle of a step still ends it in the usual number of passes.
void AdvanceOffsets(int pixels, std::int16_t& xOffset, std::int16_t& yOffset, std::uint8_t& moving);

// A relayed step of a player or an NPC: the new cell, facing and pace, and the
// slide from the old cell. A step at standing pace has no slide that would ever
// end: the walker is simply on its new cell.
template <typename Walker>
void ApplyStep(Walker& w, std::uint8_t x, std::uint8_t y, std::uint8_t dir, std::uint8_t moving) {
    w.X = x;
    w.Y = y;
    w.Dir = dir;
    w.Moving = moving;
    if (moving == static_cast<std::uint8_t>(MovingState::Standing)) {
        w.XOffset = 0;
        w.YOffset = 0;
        return;
    }
    StartSlide(w.Dir, w.XOffset, w.YOffset);
}

// A turn on the spot: any step under way ends where the walker stands.
template <typename Walker> void ApplyTurn(Walker& w, std::uint8_t dir) {
    w.Dir = dir;
    w.XOffset = 0;
    w.YOffset = 0;
    w.Moving = 0;
}

void AdvancePlayerStep(ClientState& state, long i);
void AdvanceNpcStep(ClientState& state, long i);

} // namespace corvel
