/*
 * Computes relative luminance and contrast ratio from sRGB channels, and lightens a colour toward
 * white in 32 steps until it stands READABLE_CONTRAST from its background.
 */
#include "model/Legibility.h"

#include <algorithm>
#include <cmath>

namespace corvel {

namespace {

double Linear(std::uint8_t channel) {
    const double c = channel / 255.0;
    // Undoes sRGB gamma: a linear segment near black, a 2.4 power curve above it.
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

std::uint8_t Mix(std::uint8_t channel, int step, int steps) {
    // Moves the channel step/steps of the way to 255 with integer division; e.g. channel 0 at step
    // 16 of 32 gives 4080 / 32 = 127.
    return static_cast<std::uint8_t>(channel + (255 - channel) * step / steps);
}

} // namespace

double Luminance(Rgb colour) {
    return 0.2126 * Linear(colour.r) + 0.7152 * Linear(colour.g) + 0.0722 * Linear(colour.b);
}

double Contrast(Rgb a, Rgb b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

Rgb LegibleOn(Rgb colour, Rgb background) {
    constexpr int kSteps = 32;
    for (int step = 0; step < kSteps; ++step) {
        const Rgb mixed{Mix(colour.r, step, kSteps), Mix(colour.g, step, kSteps),
                        Mix(colour.b, step, kSteps)};
        if (Contrast(mixed, background) >= READABLE_CONTRAST) return mixed;
    }
    // Step 31 still falls short of white, so when no mix reaches the ratio, pure white is
    // returned.
    return {255, 255, 255};
}

Rgb OutlineFor(Rgb colour) {
    constexpr Rgb black{0, 0, 0}, white{255, 255, 255};
    // A tie goes to black.
    return Contrast(colour, black) >= Contrast(colour, white) ? black : white;
}

} // namespace corvel
