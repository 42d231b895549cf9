/*
 * Slides character sprites between cells. StartSlide sets one offset to a full tile against the
 * step's direction. On each pass, AdvancePlayerStep and AdvanceNpcStep shrink both offsets through
 * AdvanceOffsets at the walker's pace. When both offsets reach 0, the walker is standing again.
 */
#include "game/Walking.h"

namespace corvel {

namespace {
// Moves an offset towards 0 by at most the given pixels, clamping at 0. For example, offset 6 with
// 4 pixels gives 2, and the next pass gives 0, not -2.
std::int16_t TowardsZero(std::int16_t offset, int pixels) {
    if (offset > 0) return static_cast<std::int16_t>(offset > pixels ? offset - pixels : 0);
    if (offset < 0) return static_cast<std::int16_t>(offset < -pixels ? offset + pixels : 0);
    return 0;
}
} // namespace

void StartSlide(int dir, std::int16_t& xOffset, std::int16_t& yOffset) {
    xOffset = 0;
    yOffset = 0;
    switch (dir) {
    // Each code sets the offset opposite to its kStepRules dx or dy. Code 0 (dy -1) gets yOffset
    // +TILE_SIZE, and code 2 (dx -1) gets xOffset +TILE_SIZE. An unknown code leaves both offsets
    // 0, so the step ends on its first pass.
    case 0:
        yOffset = TILE_SIZE;
        break;
    case 1:
        yOffset = -TILE_SIZE;
        break;
    case 2:
        xOffset = TILE_SIZE;
        break;
    case 3:
        xOffset = -TILE_SIZE;
        break;
    default:
        break;
    }
}

void AdvanceOffsets(int pixels, std::int16_t& xOffset, std::int16_t& yOffset, std::uint8_t& moving) {
    xOffset = TowardsZero(xOffset, pixels);
    yOffset = TowardsZero(yOffset, pixels);
    if (xOffset == 0 && yOffset == 0) moving = static_cast<std::uint8_t>(MovingState::Standing);
}

void AdvancePlayerStep(ClientState& state, long i) {
    PlayerRecord* p = state.Player(i);
    if (!p) return;
    // A 32-pixel slide takes 8 passes walking and 4 running. Any other Moving value is left
    // untouched.
    if (p->Moving == static_cast<std::uint8_t>(MovingState::Walking))
        AdvanceOffsets(WALK_STEP_PIXELS, p->XOffset, p->YOffset, p->Moving);
    else if (p->Moving == static_cast<std::uint8_t>(MovingState::Running))
        AdvanceOffsets(RUN_STEP_PIXELS, p->XOffset, p->YOffset, p->Moving);
}

void AdvanceNpcStep(ClientState& state, long i) {
    MapNpcRecord* n = state.MapNpcs.find(i);
    // NPCs always walk.
    if (n && n->Moving == static_cast<std::uint8_t>(MovingState::Walking))
        AdvanceOffsets(WALK_STEP_PIXELS, n->XOffset, n->YOffset, n->Moving);
}

} // namespace corvel
