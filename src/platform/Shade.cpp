/*
 * Recolours 32-bit pixels, kept as 0xAARRGGBB words, by a per-channel scale and lift. ShadePixel
 * is the scalar rule. The AVX2 and AVX-512BW routines apply the same rule to 8 or 16 pixels per
 * step and finish each row with the scalar loop. ShadePixels chooses among them at run time from
 * what the CPU supports, within the limit set by ShadeCode. Combine merges two shades into one,
 * and ShadeOpaquePixels shades only the pixels whose alpha has its top bit set.
 */
#include "platform/Shade.h"

#include <algorithm>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
// Defined only on x86 builds, so the vector routines and the CPU checks are compiled only there.
#define CORVEL_X86 1
#endif

namespace corvel {

namespace {

// For example, c=200 with scale 128 and lift 30 gives 100+30=130, while c=255 with scale 256 and
// lift 10 gives 265, capped at 255.
std::uint32_t ShadeChannel(std::uint32_t c, std::uint32_t scale, std::uint32_t lift) {
    return std::min<std::uint32_t>(255, ((c * scale) >> 8) + lift);
}

void ShadeRowPlain(std::uint32_t* row, int n, const Shade& shade) {
    for (int i = 0; i < n; ++i) row[i] = ShadePixel(row[i], shade);
}

#if CORVEL_X86
// Eight pixels at once: the bytes widened to 16 bits, multiplied, narrowed
// again and lifted with a saturating add. The alpha lane is scaled by 0 and
// lifted by 255, so it comes out opaque.
__attribute__((target("avx2"))) void ShadeRowsAvx2(PixelView s, const Shade& shade) {
    // The arguments run from the highest lane to the lowest, so each pixel's little-endian bytes
    // B, G, R, A meet scaleB, scaleG, scaleR and 0. With scale 256, c*256 is at most 65280, which
    // fits 16 unsigned bits, and the logical shift returns c exactly.
    const __m256i scale =
        _mm256_set_epi16(0, static_cast<short>(shade.scaleR), static_cast<short>(shade.scaleG),
                         static_cast<short>(shade.scaleB), 0, static_cast<short>(shade.scaleR),
                         static_cast<short>(shade.scaleG), static_cast<short>(shade.scaleB), 0,
                         static_cast<short>(shade.scaleR), static_cast<short>(shade.scaleG),
                         static_cast<short>(shade.scaleB), 0, static_cast<short>(shade.scaleR),
                         static_cast<short>(shade.scaleG), static_cast<short>(shade.scaleB));
    // Adding 255 to an alpha that was scaled to 0 makes every pixel opaque, as in ShadePixel.
    const __m256i lift = _mm256_set1_epi32(static_cast<int>(0xFF000000u | (std::uint32_t{shade.liftR} << 16) |
                                                            (std::uint32_t{shade.liftG} << 8) | shade.liftB));
    const __m256i zero = _mm256_setzero_si256();
    for (int y = 0; y < s.height; ++y) {
        std::uint32_t* row = s.pixels + static_cast<std::ptrdiff_t>(y) * s.stride;
        int x = 0;
        for (; x + 8 <= s.width; x += 8) {
            auto* at = reinterpret_cast<__m256i*>(row + x);
            const __m256i v = _mm256_loadu_si256(at);
            // Unpack and pack both work within 128-bit lanes, so packing `lo` with `hi` returns
            // every byte to its own pixel.
            const __m256i lo = _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(v, zero), scale), 8);
            const __m256i hi = _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(v, zero), scale), 8);
            // The saturating byte add gives the same cap at 255 as std::min does in ShadeChannel.
            _mm256_storeu_si256(at, _mm256_adds_epu8(_mm256_packus_epi16(lo, hi), lift));
        }
        // The last width mod 8 pixels of the row, fewer than eight, use the scalar rule.
        ShadeRowPlain(row + x, s.width - x, shade);
    }
}
// The same, sixteen pixels at once.
__attribute__((target("avx512bw"))) void ShadeRowsAvx512(PixelView s, const Shade& shade) {
    const auto r = static_cast<short>(shade.scaleR), g = static_cast<short>(shade.scaleG),
               b = static_cast<short>(shade.scaleB);
    // The same B, G, R, 0 pattern as in the AVX2 routine, repeated for all 16 pixels of the
    // register.
    const __m512i scale = _mm512_set_epi16(0, r, g, b, 0, r, g, b, 0, r, g, b, 0, r, g, b, 0, r, g, b, 0, r,
                                           g, b, 0, r, g, b, 0, r, g, b);
    const __m512i lift = _mm512_set1_epi32(static_cast<int>(0xFF000000u | (std::uint32_t{shade.liftR} << 16) |
                                                            (std::uint32_t{shade.liftG} << 8) | shade.liftB));
    const __m512i zero = _mm512_setzero_si512();
    for (int y = 0; y < s.height; ++y) {
        std::uint32_t* row = s.pixels + static_cast<std::ptrdiff_t>(y) * s.stride;
        int x = 0;
        for (; x + 16 <= s.width; x += 16) {
            void* at = row + x;
            const __m512i v = _mm512_loadu_si512(at);
            const __m512i lo = _mm512_srli_epi16(_mm512_mullo_epi16(_mm512_unpacklo_epi8(v, zero), scale), 8);
            const __m512i hi = _mm512_srli_epi16(_mm512_mullo_epi16(_mm512_unpackhi_epi8(v, zero), scale), 8);
            _mm512_storeu_si512(at, _mm512_adds_epu8(_mm512_packus_epi16(lo, hi), lift));
        }
        // The last width mod 16 pixels of the row are shaded one at a time.
        ShadeRowPlain(row + x, s.width - x, shade);
    }
}
#endif

} // namespace

// Scales multiply, and the first lift is scaled by the second scale before the second lift is
// added. For example, first (128, 20) then (128, 10) gives (64, 20): c=200 becomes 120 and then 70
// in two passes, and 50+20=70 in one.
Shade Combine(const Shade& first, const Shade& second) {
    const auto scale = [](std::uint32_t a, std::uint32_t b) {
        return static_cast<std::uint16_t>((a * b) >> 8);
    };
    const auto lift = [](std::uint32_t l, std::uint32_t scale2, std::uint32_t l2) {
        return static_cast<std::uint8_t>(std::min<std::uint32_t>(255, ((l * scale2) >> 8) + l2));
    };
    return {scale(first.scaleR, second.scaleR),
            scale(first.scaleG, second.scaleG),
            scale(first.scaleB, second.scaleB),
            lift(first.liftR, second.scaleR, second.liftR),
            lift(first.liftG, second.scaleG, second.liftG),
            lift(first.liftB, second.scaleB, second.liftB)};
}

// The input's alpha is ignored, and the result is always opaque.
std::uint32_t ShadePixel(std::uint32_t pixel, const Shade& shade) {
    const std::uint32_t r = ShadeChannel((pixel >> 16) & 0xFF, shade.scaleR, shade.liftR);
    const std::uint32_t g = ShadeChannel((pixel >> 8) & 0xFF, shade.scaleG, shade.liftG);
    const std::uint32_t b = ShadeChannel(pixel & 0xFF, shade.scaleB, shade.liftB);
    return 0xFF000000u | (r << 16) | (g << 8) | b;
}

void ShadePixels(PixelView surface, const Shade& shade, ShadeCode code) {
    if (surface.pixels == nullptr) return;
#if CORVEL_X86
    // Best uses AVX-512BW when the CPU has it. Best and Avx2 otherwise fall back to AVX2 when
    // available, and Plain always takes the scalar loop.
    if (code == ShadeCode::Best && __builtin_cpu_supports("avx512bw")) return ShadeRowsAvx512(surface, shade);
    if (code != ShadeCode::Plain && __builtin_cpu_supports("avx2")) return ShadeRowsAvx2(surface, shade);
#endif
    for (int y = 0; y < surface.height; ++y)
        ShadeRowPlain(surface.pixels + static_cast<std::ptrdiff_t>(y) * surface.stride, surface.width, shade);
}

// Pixels whose alpha has its top bit clear keep their value, so transparent pixels stay
// transparent after shading.
void ShadeOpaquePixels(PixelView sheet, const Shade& shade) {
    if (sheet.pixels == nullptr) return;
    for (int y = 0; y < sheet.height; ++y) {
        std::uint32_t* row = sheet.pixels + static_cast<std::ptrdiff_t>(y) * sheet.stride;
        for (int x = 0; x < sheet.width; ++x)
            if ((row[x] & 0x80000000u) != 0) row[x] = ShadePixel(row[x], shade);
    }
}

} // namespace corvel
