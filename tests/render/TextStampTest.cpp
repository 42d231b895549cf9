#include <string>

#include "RenderFixture.h"
#include "platform/TextStamps.h"

namespace corvel::test {
namespace {

// Texts come from stamps painted once; whatever the place, clipped or not,
// and whether the stamp is new or reused, the pixels are the atlas's own.
TEST_F(RenderTest, TextFromItsStampMatchesTheGlyphMasksWhereverItIsClipped) {
    const QImage base = Compose().copy();
    struct Place {
        int x, y;
    };
    const Place places[] = {{100, 40}, {-30, 5},   {490, 100},  {200, -9},   {200, 376},
                            {-3, -2},  {505, 380}, {-5000, 50}, {200, 99999}};
    const QRgb gold = qRgb(255, 200, 0), white = qRgb(255, 255, 255);
    const std::string longLine(300, 'w'); // longer than any stamp: painted in place
    for (const Place& p : places) {
        for (int frame = 0; frame < 2; ++frame) { // painted, then from the kept stamp
            SCOPED_TRACE(testing::Message() << p.x << "," << p.y << " frame " << frame);
            Compose();
            display->BeginFrame();
            display->DrawOutlinedText(p.x, p.y, "Wanderer gy", {255, 200, 0}, {0, 0, 0});
            display->DrawShadowText(p.x + 3, p.y + 20, "Abc 9", {255, 255, 255});
            display->DrawShadowText(p.x - 100, p.y + 40, longLine, {255, 255, 255});
            QImage expected = WithOutlinedText(base, p.x, p.y, "Wanderer gy", gold, kBlack);
            expected = WithShadowText(expected, p.x + 3, p.y + 20, "Abc 9", white);
            expected = WithShadowText(expected, p.x - 100, p.y + 40, longLine, white);
            EXPECT_EQ(display->BackBuffer(), expected);
        }
    }
}

TEST_F(RenderTest, StampsTheFrameDoesNotUseAreDroppedOnceTooMany) {
    TextStamps stamps;
    QImage canvas(MAP_VIEW_WIDTH, MAP_VIEW_HEIGHT, QImage::Format_RGB32);
    const PixelView view{reinterpret_cast<std::uint32_t*>(canvas.bits()), canvas.width(), canvas.height(),
                         static_cast<int>(canvas.bytesPerLine() / 4)};
    const auto draw = [&](const std::string& text) {
        stamps.Draw(view, display->Font(), TextStamps::Style::Outlined, 10, 10, text, 0xFFFFFFFFu,
                    0xFF000000u);
    };
    // One frame with more texts than are kept: every one is kept while it is in use.
    stamps.NextFrame();
    for (std::size_t i = 0; i < TextStamps::KEPT + 40; ++i) draw("name " + std::to_string(i));
    EXPECT_EQ(stamps.size(), TextStamps::KEPT + 40);
    // The next frame reuses one and brings a new one: the rest go.
    stamps.NextFrame();
    draw("name 7");
    draw("newcomer");
    EXPECT_EQ(stamps.size(), 2u);
    // Blanks have nothing to draw and are remembered as such.
    draw("   ");
    EXPECT_EQ(stamps.size(), 3u);
}

} // namespace
} // namespace corvel::test
