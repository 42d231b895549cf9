/*
 * Copies 32-bit pixels between surfaces, where a set top bit marks an opaque pixel.
 * PrepareKeyedSheet puts a sheet into that form once, so the keyed copies need only test that bit.
 * BlitRect clips a rectangle to both surfaces and copies it either opaquely with memcpy or keyed
 * through the row copiers. BlitStack draws up to three layers into a rectangle without clipping
 * and refuses any rectangle that does not fit. On x86 the AVX2 routines are chosen at run time
 * when the processor has them, with the plain loops as the fallback; both give the same pixels.
 */
#include "platform/Blit.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
// Left undefined on other targets, where #if CORVEL_X86 reads it as 0 and the AVX2 code is
// compiled out.
#define CORVEL_X86 1
#endif

namespace corvel {

namespace {

using RowCopy = void (*)(std::uint32_t*, const std::uint32_t*, int);
// Copies h rows of w pixels; strides in pixels.
using RowsCopy = void (*)(std::uint32_t*, int, const std::uint32_t*, int, int, int);

// A source pixel with the top bit set replaces the destination, so 0xFF102030 is copied while a
// keyed-out 0 leaves the destination as it was.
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
    // Shifting arithmetically by 31 spreads each pixel's top bit over all its 32 bits, and blendv
    // picks each byte by the top bit of its mask byte, so all four bytes of a pixel follow that
    // pixel's flag.
    const __m256i take = _mm256_srai_epi32(s, 31);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst), _mm256_blendv_epi8(d, s, take));
}

__attribute__((target("avx2"))) void CopyRowKeyedAvx2(std::uint32_t* dst, const std::uint32_t* src, int n) {
    int i = 0;
    for (; i + 8 <= n; i += 8) BlendEightKeyed(dst + i, src + i);
    // The remainder below eight pixels goes through the plain loop: for n = 13, one blend of eight
    // and then five single pixels.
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

// A row of a stack: the under pixels, each replaced by the over and then the
// top pixel where that one is opaque; null layers are left out.
__attribute__((target("avx2"))) void StackRowsAvx2(std::uint32_t* dst, int dstStride,
                                                   const std::uint32_t* under, int underStride,
                                                   const std::uint32_t* over, int overStride,
                                                   const std::uint32_t* top, int topStride, int w, int h) {
    // Under is always read; over and then top replace it where they are opaque, so top wins where
    // both are opaque.
    for (int row = 0; row < h; ++row) {
        const std::uint32_t* u = under + static_cast<std::ptrdiff_t>(row) * underStride;
        const std::uint32_t* o = over ? over + static_cast<std::ptrdiff_t>(row) * overStride : nullptr;
        const std::uint32_t* t = top ? top + static_cast<std::ptrdiff_t>(row) * topStride : nullptr;
        std::uint32_t* d = dst + static_cast<std::ptrdiff_t>(row) * dstStride;
        int i = 0;
        for (; i + 8 <= w; i += 8) {
            __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(u + i));
            if (o) {
                const __m256i k = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(o + i));
                p = _mm256_blendv_epi8(p, k, _mm256_srai_epi32(k, 31));
            }
            if (t) {
                const __m256i k = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(t + i));
                p = _mm256_blendv_epi8(p, k, _mm256_srai_epi32(k, 31));
            }
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), p);
        }
        for (; i < w; ++i) {
            std::uint32_t p = u[i];
            if (o && (o[i] & 0x80000000u) != 0) p = o[i];
            if (t && (t[i] & 0x80000000u) != 0) p = t[i];
            d[i] = p;
        }
    }
}

#endif

void StackRowsPlain(std::uint32_t* dst, int dstStride, const std::uint32_t* under, int underStride,
                    const std::uint32_t* over, int overStride, const std::uint32_t* top, int topStride, int w,
                    int h) {
    for (int row = 0; row < h; ++row) {
        const std::uint32_t* u = under + static_cast<std::ptrdiff_t>(row) * underStride;
        const std::uint32_t* o = over ? over + static_cast<std::ptrdiff_t>(row) * overStride : nullptr;
        const std::uint32_t* t = top ? top + static_cast<std::ptrdiff_t>(row) * topStride : nullptr;
        std::uint32_t* d = dst + static_cast<std::ptrdiff_t>(row) * dstStride;
        for (int i = 0; i < w; ++i) {
            std::uint32_t p = u[i];
            if (o && (o[i] & 0x80000000u) != 0) p = o[i];
            if (t && (t[i] & 0x80000000u) != 0) p = t[i];
            d[i] = p;
        }
    }
}

void CopyRowsKeyedPlain(std::uint32_t* dst, int dstStride, const std::uint32_t* src, int srcStride, int w,
                        int h) {
    for (int row = 0; row < h; ++row, dst += dstStride, src += srcStride) CopyRowKeyedPlain(dst, src, w);
}

// The widest row copy this processor runs.
RowCopy KeyedRowCopy() {
#if CORVEL_X86
    // Checked when called, so one binary runs on processors with and without AVX2.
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

// Each pixel becomes either 0 (a key colour) or its colour with all eight top bits set, which the
// keyed copies read as opaque; a sheet drawn keyed without this step loses every pixel whose top
// bit is clear.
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
    // Nothing is drawn for a null surface or an empty size.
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
    // Limits the width so the copy ends at the destination's right edge.
    x1 = std::min<long long>(x1, x0 + (dst.width - tx));
    y1 = std::min<long long>(y1, y0 + (dst.height - ty));
    if (x1 <= x0 || y1 <= y0) return;

    const int cw = static_cast<int>(x1 - x0);
    const int ch = static_cast<int>(y1 - y0);
    // The offsets are computed in 64 bits before the pointers move.
    const std::uint32_t* s = src.pixels + y0 * src.stride + x0;
    std::uint32_t* d = dst.pixels + ty * dst.stride + tx;
    // Opaque mode copies every pixel as it is, ignoring the top bit.
    if (mode == BlitMode::Opaque) {
        for (int row = 0; row < ch; ++row, s += src.stride, d += dst.stride)
            std::memcpy(d, s, static_cast<std::size_t>(cw) * sizeof(std::uint32_t));
    } else {
        KeyedRowsCopy()(d, dst.stride, s, src.stride, cw, ch);
    }
}

bool BlitStack(PixelView dst, int dx, int dy, ConstPixelView under, int ux, int uy, ConstPixelView over,
               int ox, int oy, ConstPixelView top, int tx, int ty, int w, int h) {
    // The sums are widened so that a position near INT_MAX plus the width cannot overflow.
    const auto inside = [w, h](int width, int height, int x, int y) {
        return x >= 0 && y >= 0 && static_cast<long long>(x) + w <= width &&
               static_cast<long long>(y) + h <= height;
    };
    // Unlike BlitRect, nothing is clipped: any layer rectangle not wholly inside its surface
    // returns false with nothing drawn, and true means every row was written.
    if (dst.pixels == nullptr || under.pixels == nullptr || w <= 0 || h <= 0) return false;
    if (!inside(dst.width, dst.height, dx, dy) || !inside(under.width, under.height, ux, uy)) return false;
    if (over.pixels != nullptr && !inside(over.width, over.height, ox, oy)) return false;
    if (top.pixels != nullptr && !inside(top.width, top.height, tx, ty)) return false;
    // A null layer gives a null row pointer, which the row routines skip; under was checked for
    // null above.
    const auto at = [](const ConstPixelView& v, int x, int y) {
        return v.pixels ? v.pixels + static_cast<std::ptrdiff_t>(y) * v.stride + x : nullptr;
    };
    std::uint32_t* d = dst.pixels + static_cast<std::ptrdiff_t>(dy) * dst.stride + dx;
#if CORVEL_X86
    if (__builtin_cpu_supports("avx2")) {
        StackRowsAvx2(d, dst.stride, at(under, ux, uy), under.stride, at(over, ox, oy), over.stride,
                      at(top, tx, ty), top.stride, w, h);
        return true;
    }
#endif
    StackRowsPlain(d, dst.stride, at(under, ux, uy), under.stride, at(over, ox, oy), over.stride,
                   at(top, tx, ty), top.stride, w, h);
    return true;
}

} // namespace corvel
