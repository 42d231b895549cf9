#pragma once

#include <cstdint>

// Which of a character's three frames is shown, and when an attack pose ends.
namespace corvel {

inline constexpr std::int64_t ATTACK_FRAME_MS = 500;
inline constexpr std::int64_t ATTACK_POSE_MS = 1000;

// Frame 2 while an attack pose is younger than 500 ms, frame 0 for the rest of
// the pose; otherwise the walking frame by the offset: a step up or left shows
// frame 1 from its second half on and at rest, a step down or right only in
// its first half.
inline int ChooseSpriteFrame(int dir, int xOffset, int yOffset, int attackPose, std::int64_t attackTick,
                             std::int64_t now) {
    if (attackPose != 0) return now < attackTick + ATTACK_FRAME_MS ? 2 : 0;
    switch (dir) {
    case 0:
        return yOffset < 16 ? 1 : 0;
    case 1:
        return yOffset < -16 ? 1 : 0;
    case 2:
        return xOffset < 16 ? 1 : 0;
    case 3:
        return xOffset < -16 ? 1 : 0;
    default:
        return 0;
    }
}

// A pose (and its tick) is cleared once more than a second has passed since the attack.
inline bool AttackPoseExpired(std::int64_t attackTick, std::int64_t now) {
    return attackTick + ATTACK_POSE_MS < now;
}

} // namespace corvel
