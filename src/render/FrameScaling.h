#pragma once

#include <QImage>

namespace corvel {

// Scales a frame by a whole number with nearest neighbour (every pixel becomes
// a sharp scale by scale block) into `into`, which is (re)made only when its
// size or format does not fit, so a frame of the same size costs no allocation.
// A scale below 1 is taken as 1.
void ScaleFrameInto(const QImage& frame, int scale, QImage& into);

} // namespace corvel
