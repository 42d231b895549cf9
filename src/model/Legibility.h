#pragma once

#include "model/Codes.h"

// Colours people can read: the contrast ratio between two colours as screen
// readers measure it (1 for the same colour up to 21 for black on white), and
// the ways the game keeps every palette colour at least READABLE_CONTRAST
// from what is behind it without changing the colour code it was sent with.
namespace corvel {

inline constexpr double READABLE_CONTRAST = 3.0;

// Relative luminance of a colour, 0 for black to 1 for white.
double Luminance(Rgb colour);
// (lighter + 0.05) / (darker + 0.05).
double Contrast(Rgb a, Rgb b);

// `colour` as it is, or the least lighter mix of it with white that stands
// READABLE_CONTRAST from a dark `background`: the same hue, only paler.
Rgb LegibleOn(Rgb colour, Rgb background);

// The outline drawn around a name on the map: black, or white for a colour
// too dark to stand out from black, whichever contrasts more.
Rgb OutlineFor(Rgb colour);

} // namespace corvel
