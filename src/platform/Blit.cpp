#include "platform/Blit.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define CORVEL_X86 1
#endif

namespace corvel {

namespace {

using RowCopy = void (*)(std::uint32_t*, const std::uint32_t*, int);
// Copies h rows of w pixels; strides in pixels.
using RowsCopy = void (*)(std::uint32_t*, int, const std::uint32_t*, int, int, int);

void CopyRowKeyedPlain(std::uint32_t* dst, const std::uint32_t* src, int n) {
    // Written as a select so the compiler can vectorise it where no wider path exists.
    for (int i = 0; i < n; ++i) dst[i] = (src[i] & 0x80000000u) != 0 ? src[i] : dst[i];
}

#if CORVEL_X86
// Eight pixels at once, blended by the sign bit of each source pixel: set
// takes the source, clear keeps the destination. Integer operations only, so
// the compiler keeps them as the two vector instructions they are.
__attribute__((target("avx2"))) inline void BlendEightKeyed(std::uint32_t* dst, const std::uint32_t* src) {
    const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src));
    const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst));
    const __m256i take = _mm256_srai_epi32(s, 31);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst), _mm256_blendv_epi8(d, s, take));
}

__attribute__((target("avx2"))) void CopyRowKeyedAvx2(std::uint32_t* dst, const std::uint32_t* src, int n) {
    int i = 0;
    for (; i + 8 <= n; i += 8) BlendEightKeyed(dst + i, src + i);
    CopyRowKeyedPlain(dst + i, src + i, n - i);
}

// A whole block in one call; full 32-pixel cell rows, the common case, unrolled.
__attribute__((target("avx2"))) void
CopyRowsKeyedAvx2(std::uint32_t* dst, int dstStride, const std::uint32_t* src, int srcStride, int w, int h) {
    if (w == 32) {
        for (int row = 0; row < h; ++row, dst += dstStride, src += srcStride) {
            BlendEightKeyed(dst, src);
            BlendEightKeyed(dst + 8, src + 8);
            BlendEightKeyed(dst + 16, src + 16);
            BlendEightKeyed(dst + 24, src + 24);
        }
        return;
    }
    for (int row = 0; row < h; ++row, dst += dstStride, src += srcStride) CopyRowKeyedAvx2(dst, src, w);
}

#endif

void CopyRowsKeyedPlain(std::uint32_t* dst, int dstStride, const std::uint32_t* src, int srcStride, int w,
                        int h) {
    for (int row = 0; row < h; ++row, dst += dstStride, src += srcStride) CopyRowKeyedPlain(dst, src, w);
}

// The widest row copy this processor runs.
RowCopy KeyedRowCopy() {
#if CORVEL_X86
    if (__builtin_cpu_supports("avx2")) return CopyRowKeyedAvx2;
#endif
    return CopyRowKeyedPlain;
}

RowsCopy KeyedRowsCopy() {
#if CORVEL_X86
    if (__builtin_cpu_supports("avx2")) return CopyRowsKeyedAvx2;
#endif
    return CopyRowsKeyedPlain;
}

} // namespace

void PrepareKeyedSheet(PixelView sheet) {
    if (sheet.pixels == nullptr) return;
    for (int y = 0; y < sheet.height; ++y) {
        std::uint32_t* row = sheet.pixels + static_cast<std::ptrdiff_t>(y) * sheet.stride;
        for (int x = 0; x < sheet.width; ++x) row[x] = IsKeyColour(row[x]) ? 0u : (row[x] | 0xFF000000u);
    }
}

void CopyRowKeyed(std::uint32_t* dst, const std::uint32_t* src, int n) {
    KeyedRowCopy()(dst, src, n);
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
        KeyedRowsCopy()(d, dst.stride, s, src.stride, cw, ch);
    }
}

} // namespace corvel
