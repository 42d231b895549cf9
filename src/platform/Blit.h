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

enum class BlitMode {
    Opaque, // every pixel copied
    Keyed,  // pure black source pixels skipped
};

// The colour key: a source pixel whose colour (alpha ignored) is pure black is transparent.
inline constexpr bool IsKeyColour(std::uint32_t pixel) {
    return (pixel & 0x00FFFFFFu) == 0;
}

// Copies one row of n pixels, skipping key-coloured source pixels.
void CopyRowKeyed(std::uint32_t* dst, const std::uint32_t* src, int n);

// Copies the w by h block at (sx, sy) of src to (dx, dy) of dst. The block is
// clipped to both surfaces first, so any rectangle is safe: the part outside
// either surface is simply not drawn.
void BlitRect(PixelView dst, int dx, int dy, ConstPixelView src, int sx, int sy, int w, int h, BlitMode mode);

} // namespace corvel
