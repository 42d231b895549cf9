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

void CopyRowKeyedPlain(std::uint32_t* dst, const std::uint32_t* src, int n) {
    // Written as a select so the compiler can vectorise it where no wider path exists.
    for (int i = 0; i < n; ++i) dst[i] = (src[i] & 0x80000000u) != 0 ? src[i] : dst[i];
}

#if CORVEL_X86
// Blends by the sign bit of each source pixel: set takes the source, clear keeps the destination.
__attribute__((target("avx"))) void CopyRowKeyedAvx(std::uint32_t* dst, const std::uint32_t* src, int n) {
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256 s = _mm256_loadu_ps(reinterpret_cast<const float*>(src + i));
        const __m256 d = _mm256_loadu_ps(reinterpret_cast<const float*>(dst + i));
        _mm256_storeu_ps(reinterpret_cast<float*>(dst + i), _mm256_blendv_ps(d, s, s));
    }
    CopyRowKeyedPlain(dst + i, src + i, n - i);
}

#endif

// The widest row copy this processor runs.
RowCopy KeyedRowCopy() {
#if CORVEL_X86
    if (__builtin_cpu_supports("avx")) return CopyRowKeyedAvx;
#endif
    return CopyRowKeyedPlain;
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
        const RowCopy copy = KeyedRowCopy();
        for (int row = 0; row < ch; ++row, s += src.stride, d += dst.stride) copy(d, s, cw);
    }
}

} // namespace corvel
