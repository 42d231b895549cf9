#include "platform/Blit.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace corvel {

void CopyRowKeyed(std::uint32_t* dst, const std::uint32_t* src, int n) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i colourBits = _mm_set1_epi32(0x00FFFFFF);
    const __m128i zero = _mm_setzero_si128();
    for (; i + 4 <= n; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        const __m128i key = _mm_cmpeq_epi32(_mm_and_si128(s, colourBits), zero);
        const __m128i out = _mm_or_si128(_mm_and_si128(key, d), _mm_andnot_si128(key, s));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), out);
    }
#endif
    for (; i < n; ++i) {
        if (!IsKeyColour(src[i])) dst[i] = src[i];
    }
}

void BlitRect(PixelView dst, int dx, int dy, ConstPixelView src, int sx, int sy, int w, int h,
              BlitMode mode) {
    if (dst.pixels == nullptr || src.pixels == nullptr || w <= 0 || h <= 0) return;
    // Work in 64 bits: coordinates come from tables that may hold anything.
    long long x0 = sx, y0 = sy, x1 = static_cast<long long>(sx) + w, y1 = static_cast<long long>(sy) + h;
    long long tx = dx, ty = dy;
    // Clip to the source surface.
    if (x0 < 0) tx -= x0, x0 = 0;
    if (y0 < 0) ty -= y0, y0 = 0;
    x1 = std::min<long long>(x1, src.width);
    y1 = std::min<long long>(y1, src.height);
    // Clip to the destination surface.
    if (tx < 0) x0 -= tx, tx = 0;
    if (ty < 0) y0 -= ty, ty = 0;
    x1 = std::min<long long>(x1, x0 + (dst.width - tx));
    y1 = std::min<long long>(y1, y0 + (dst.height - ty));
    if (x1 <= x0 || y1 <= y0) return;

    const int cw = static_cast<int>(x1 - x0);
    const int ch = static_cast<int>(y1 - y0);
    const std::uint32_t* s = src.pixels + y0 * src.stride + x0;
    std::uint32_t* d = dst.pixels + ty * dst.stride + tx;
    if (mode == BlitMode::Opaque) {
        for (int row = 0; row < ch; ++row, s += src.stride, d += dst.stride)
            std::memcpy(d, s, static_cast<std::size_t>(cw) * sizeof(std::uint32_t));
    } else {
        for (int row = 0; row < ch; ++row, s += src.stride, d += dst.stride) CopyRowKeyed(d, s, cw);
    }
}

} // namespace corvel
