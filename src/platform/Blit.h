#pragma once

#include <cstdint>

// Cell copies between 32-bit pixel surfaces (0xAARRGGBB, as QImage's RGB32).
// Qt-free so the frame benchmark measures the copy alone.
namespace corvel {

struct PixelView {
    std::uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0; // pixels from one row to the next
};

struct ConstPixelView {
    const std::uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;
};

enum class BlitMode : std::uint8_t {
    Opaque, // every pixel copied
    Keyed,  // source pixels whose alpha is below 128 skipped (see PrepareKeyedSheet)
};

// The colour key: a sheet pixel whose colour (alpha ignored) is pure black is transparent.
inline constexpr bool IsKeyColour(std::uint32_t pixel) {
    return (pixel & 0x00FFFFFFu) == 0;
}

// Turns a sheet into its form for keyed copies: key-coloured pixels become
// fully transparent (0), every other pixel fully opaque. A keyed copy then
// decides by the pixel's top bit alone, one blend per four or eight pixels.
void PrepareKeyedSheet(PixelView sheet);

// Copies one row of n pixels, skipping source pixels whose top bit is clear.
void CopyRowKeyed(std::uint32_t* dst, const std::uint32_t* src, int n);

// Copies the w by h block at (sx, sy) of src to (dx, dy) of dst. The block is
// clipped to both surfaces first, so any rectangle is safe: the part outside
// either surface is simply not drawn.
void BlitRect(PixelView dst, int dx, int dy, ConstPixelView src, int sx, int sy, int w, int h, BlitMode mode);

// The same pixels as an opaque BlitRect of the w by h block at (ux, uy) of
// `under` followed by keyed ones of the blocks at (ox, oy) of `over` and at
// (tx, ty) of `top` (either left out when its view has no pixels), all to
// (dx, dy), but each destination row written once. Every block must lie
// wholly inside its surface, the destination's included; otherwise nothing is
// drawn and the answer is false.
bool BlitStack(PixelView dst, int dx, int dy, ConstPixelView under, int ux, int uy, ConstPixelView over,
               int ox, int oy, ConstPixelView top, int tx, int ty, int w, int h);

} // namespace corvel
