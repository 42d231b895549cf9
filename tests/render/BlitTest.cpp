/*
 * Checks the blitting routines against pixel-by-pixel references: BlitRect in opaque and keyed
 * modes, BlitStack layering one to three sources, and clipping of rectangles that lie partly or
 * wholly outside either surface. Surface pads every row, so stride and width differ, and MakeSheet
 * fills a source with a fixed pattern of key pixels. Keyed sources are run through
 * PrepareKeyedSheet first. The references read the sheet as loaded and skip pixels that
 * IsKeyColour reports, which ties what the prepared sheet draws to the keys it started with.
 */
#include <gtest/gtest.h>
#include <vector>

#include "platform/Blit.h"

namespace corvel {
namespace {

// A surface of w by h pixels with a wider stride, so row arithmetic is exercised.
struct Surface {
    // The stride is width + 3, so each row ends in three padding pixels that no blit may touch.
    int w, h, stride;
    std::vector<std::uint32_t> px;
    Surface(int width, int height, std::uint32_t fill) : w(width), h(height), stride(width + 3) {
        // Padding starts as the fill colour too, so a write past a row's last pixel shows up as a
        // changed padding value.
        px.assign(static_cast<std::size_t>(stride) * h, fill);
    }
    PixelView view() { return {px.data(), w, h, stride}; }
    ConstPixelView cview() const { return {px.data(), w, h, stride}; }
    // Indexes by stride, not width, and does no bounds check, so callers keep x below stride and y
    // below h.
    std::uint32_t& at(int x, int y) { return px[static_cast<std::size_t>(y * stride + x)]; }
};

// The sheet as loaded: every third pixel black (the key), the rest coloured.
Surface MakeSheet(int w, int h) {
    Surface s(w, h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            s.at(x, y) = (x + 2 * y) % 3 == 0 ? 0xFF000000u : 0xFF000000u | (x << 8) | y;
    return s;
}

TEST(Blit, KeyedAndOpaqueCopiesMatchAPixelByPixelReferenceAtEveryWidthAndEdge) {
    const Surface loaded = MakeSheet(40, 12);
    // The copy is prepared in place while loaded stays as read, so the reference can still tell
    // the key pixels from the colours.
    Surface keyed = loaded;
    PrepareKeyedSheet(keyed.view());
    for (BlitMode mode : {BlitMode::Opaque, BlitMode::Keyed}) {
        // Opaque copies read the unprepared sheet, where key pixels are drawn like any other
        // colour.
        const Surface& src = mode == BlitMode::Keyed ? keyed : loaded;
        for (int w = 1; w <= 40; ++w) {
            // With a width up to 40, an offset of -45 puts every column left of the 30-wide
            // destination, 29 leaves one column on it and 30 leaves none.
            for (int dx : {-45, -7, 0, 3, 20, 29, 30}) {
                // With 10 rows, -13 misses the destination entirely, -5 keeps the last five rows
                // and 9 keeps only the first row.
                for (int dy : {-13, -5, 0, 4, 9}) {
                    SCOPED_TRACE(testing::Message() << "w " << w << " at " << dx << "," << dy);
                    Surface dst(30, 10, 0xFF123456u);
                    // sx = 40 - w ends each block at the sheet's right edge, and rows 1 to 10 lie
                    // inside the 12-row sheet.
                    const int sx = 40 - w, sy = 1, h = 10;
                    BlitRect(dst.view(), dx, dy, src.cview(), sx, sy, w, h, mode);
                    Surface expected(30, 10, 0xFF123456u);
                    for (int y = 0; y < h; ++y)
                        for (int x = 0; x < w; ++x) {
                            const int tx = dx + x, ty = dy + y, fx = sx + x, fy = sy + y;
                            // A pixel counts only where both its target point and its source point
                            // lie inside their surfaces.
                            if (tx < 0 || ty < 0 || tx >= 30 || ty >= 10 || fx >= 40 || fy >= 12) continue;
                            const std::uint32_t p = loaded.cview().pixels[fy * loaded.stride + fx];
                            // In keyed mode a key pixel of the loaded sheet leaves the
                            // destination's fill colour showing.
                            if (mode == BlitMode::Opaque || !IsKeyColour(p)) expected.at(tx, ty) = p;
                        }
                    // Comparing whole vectors covers the padding as well, so stray writes past a
                    // row's end fail here.
                    ASSERT_EQ(dst.px, expected.px);
                }
            }
        }
    }
}

// A stack draws what an opaque copy and one or two keyed ones in a row draw,
// at every width (the wide and the narrow paths), and refuses a block that
// does not lie wholly inside its surface.
TEST(Blit, AStackMatchesItsCopiesInARow) {
    const Surface loaded = MakeSheet(40, 12);
    Surface keyed = loaded;
    PrepareKeyedSheet(keyed.view());
    // Read at origin (2, 3) rather than keyed's (1, 0), its key pixels fall at other places within
    // the block.
    Surface shifted = MakeSheet(41, 12); // another key pattern
    PrepareKeyedSheet(shifted.view());
    for (int w = 1; w <= 20; ++w) {
        for (int layers = 0; layers < 4; ++layers) {
            SCOPED_TRACE(testing::Message() << "w " << w << " layers " << layers);
            // Bit 0 of layers adds the middle layer and bit 1 the top, so 0 to 3 covers every
            // combination.
            const bool over = (layers & 1) != 0, top = (layers & 2) != 0;
            Surface dst(30, 10, 0xFF123456u), expected(30, 10, 0xFF123456u);
            // The expected picture is built from separate BlitRect calls in bottom-to-top order.
            BlitRect(expected.view(), 5, 1, loaded.cview(), 20 - w, 2, w, 8, BlitMode::Opaque);
            if (over) BlitRect(expected.view(), 5, 1, keyed.cview(), 1, 0, w, 8, BlitMode::Keyed);
            if (top) BlitRect(expected.view(), 5, 1, shifted.cview(), 2, 3, w, 8, BlitMode::Keyed);
            // An empty ConstPixelView stands for a layer that is absent.
            ASSERT_TRUE(BlitStack(dst.view(), 5, 1, loaded.cview(), 20 - w, 2,
                                  over ? keyed.cview() : ConstPixelView{}, 1, 0,
                                  top ? shifted.cview() : ConstPixelView{}, 2, 3, w, 8));
            ASSERT_EQ(dst.px, expected.px);
        }
    }
    Surface dst(30, 10, 7);
    const std::vector<std::uint32_t> before = dst.px;
    // 25 + 8 = 33 runs past the 30-pixel destination.
    EXPECT_FALSE(BlitStack(dst.view(), 25, 0, loaded.cview(), 0, 0, {}, 0, 0, {}, 0, 0, 8, 8))
        << "off the destination";
    // 35 + 8 = 43 runs past the 40-pixel sheet.
    EXPECT_FALSE(BlitStack(dst.view(), 0, 0, loaded.cview(), 35, 0, {}, 0, 0, {}, 0, 0, 8, 8))
        << "off the sheet";
    // Rows 6 to 13 of the middle layer run past its 12 rows.
    EXPECT_FALSE(BlitStack(dst.view(), 0, 0, loaded.cview(), 0, 0, keyed.cview(), 0, 6, {}, 0, 0, 8, 8))
        << "over off its sheet";
    EXPECT_FALSE(BlitStack(dst.view(), -1, 0, loaded.cview(), 0, 0, {}, 0, 0, {}, 0, 0, 8, 8)) << "negative";
    // None of the refused stacks may have drawn any pixel.
    EXPECT_EQ(dst.px, before);
}

TEST(Blit, RectanglesOutsideEitherSurfaceDrawNothing) {
    const Surface src = MakeSheet(64, 64);
    Surface dst(32, 32, 7);
    const std::vector<std::uint32_t> before = dst.px;
    // Offsets of two billion sit close to the top of int, so the clipping arithmetic is tested far
    // from the surfaces.
    const int far = 2'000'000'000;
    // Each entry puts the 32-by-32 block wholly off the destination or wholly off the source, in
    // either direction.
    for (auto [dx, dy, sx, sy] : std::vector<std::array<int, 4>>{{32, 0, 0, 0},
                                                                 {0, 32, 0, 0},
                                                                 {-32, 0, 0, 0},
                                                                 {0, -32, 0, 0},
                                                                 {0, 0, 64, 0},
                                                                 {0, 0, 0, 64},
                                                                 {0, 0, -32, 0},
                                                                 {far, far, 0, 0},
                                                                 {-far, -far, 0, 0},
                                                                 {0, 0, far, -far},
                                                                 {0, 0, -far, far}}) {
        BlitRect(dst.view(), dx, dy, src.cview(), sx, sy, 32, 32, BlitMode::Keyed);
        BlitRect(dst.view(), dx, dy, src.cview(), sx, sy, 32, 32, BlitMode::Opaque);
    }
    BlitRect(dst.view(), 0, 0, src.cview(), 0, 0, far, far, BlitMode::Opaque); // clipped to 32 by 32
    // A negative width draws nothing, even though the height is positive.
    BlitRect(dst.view(), 0, 0, src.cview(), 0, 0, -5, 3, BlitMode::Opaque);
    // An empty source view draws nothing.
    BlitRect(dst.view(), 0, 0, ConstPixelView{}, 0, 0, 32, 32, BlitMode::Opaque);
    // The far corner shows that the huge copy did draw, clipped to the destination.
    EXPECT_EQ(dst.at(31, 31), src.cview().pixels[31 * src.stride + 31]);
    // Only the full-size copy changed anything, and nothing past the rows' ends.
    for (int y = 0; y < 32; ++y)
        for (int x = 32; x < dst.stride; ++x)
            EXPECT_EQ(dst.at(x, y), before[static_cast<std::size_t>(y * dst.stride + x)]);
}

} // namespace
} // namespace corvel
