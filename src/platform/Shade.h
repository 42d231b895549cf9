#pragma once

#include <cstdint>

#include "platform/Blit.h"

// Recolouring a whole surface channel by channel, for the sky over the map:
// night darkens and cools it, a flash of lightning washes it out. Qt-free so
// the frame benchmark measures it alone.
namespace corvel {

// Each colour channel c becomes min(255, c * scale / 256 + lift); the alpha
// channel becomes opaque. A scale of 256 with no lift keeps the channel.
struct Shade {
    std::uint16_t scaleR = 256, scaleG = 256, scaleB = 256; // 0..256
    std::uint8_t liftR = 0, liftG = 0, liftB = 0;

    bool operator==(const Shade&) const = default;
    bool Identity() const { return *this == Shade{}; }
};

// The shade of `second` applied after `first`, as one shade (rounded down,
// like two passes would be, to within one step).
Shade Combine(const Shade& first, const Shade& second);

// One pixel as ShadePixels changes it.
std::uint32_t ShadePixel(std::uint32_t pixel, const Shade& shade);

// The widest instructions ShadePixels may use; every choice gives the same pixels.
enum class ShadeCode { Best, Avx2, Plain };

// Every pixel of the surface.
void ShadePixels(PixelView surface, const Shade& shade, ShadeCode code = ShadeCode::Best);

// Every opaque pixel of a sheet prepared for keyed copies (see
// PrepareKeyedSheet); the transparent ones stay transparent.
void ShadeOpaquePixels(PixelView sheet, const Shade& shade);

// The pixel halfway between a pixel and a colour (rounded down per channel), opaque.
inline std::uint32_t HalfwayPixel(std::uint32_t pixel, std::uint32_t colour) {
    return 0xFF000000u | (((pixel & 0xFEFEFEu) >> 1) + ((colour & 0xFEFEFEu) >> 1));
}

} // namespace corvel
