#include <QFontInfo>
#include <QFontMetrics>

#include "RenderFixture.h"

namespace corvel::test {
namespace {

QRgb Colour(ColorCode code) {
    return ToQRgb(PaletteColor(static_cast<int>(code)));
}

// The leftmost column holding a pixel of the given colour, or -1.
int LeftmostOf(const QImage& image, QRgb colour) {
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (Px(image, x, y) == colour) return x;
    return -1;
}

TEST_F(RenderTest, GameFontIsFixedPitchWithAnEightPixelAdvance) {
    const QFont& font = display->Font().font();
    EXPECT_TRUE(QFontInfo(font).fixedPitch());
    const QFontMetrics metrics(font);
    for (char c = 0x20; c < 0x7F; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(metrics.horizontalAdvance(QLatin1Char(c)), 8);
    }
    // The atlas places every glyph 8 pixels after the one before.
    display->BeginFrame();
    display->FillBackBuffer(kBlack);
    display->DrawText(0, 0, "M", {255, 255, 255});
    const QImage one = display->BackBuffer().copy();
    display->FillBackBuffer(kBlack);
    display->DrawText(0, 0, "MM", {255, 255, 255});
    const QImage two = display->BackBuffer().copy();
    ASSERT_NE(LeftmostOf(one, qRgb(255, 255, 255)), -1);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 8; ++x) EXPECT_EQ(Px(two, x + 8, y), Px(one, x, y)) << x << "," << y;
}

TEST_F(RenderTest, ShadowTextIsBlackAtPlusTwoAndPlusOneThenTheColour) {
    const QImage base = Compose();
    display->BeginFrame();
    display->DrawShadowText(100, 40, "Abc", {255, 255, 0});
    const QImage expected = WithShadowText(base, 100, 40, "Abc", qRgb(255, 255, 0));
    EXPECT_EQ(display->BackBuffer(), expected);
    // Between the glyphs the tiles stay visible, and something of each kind was painted.
    int colour = 0, shadow = 0;
    for (int y = 40; y < 60; ++y)
        for (int x = 100; x < 126; ++x) {
            colour += Px(expected, x, y) == qRgb(255, 255, 0);
            shadow += Px(expected, x, y) == kBlack;
        }
    EXPECT_GT(colour, 10);
    EXPECT_GT(shadow, 10);
}

TEST_F(RenderTest, NameIsCentredAboveTheSprite) {
    PlayerRecord& p = AddPlayer(2, "  Bob  ", 3, 5, 99); // sprite beyond the sheet: the name alone
    p.XOffset = 0;
    const QImage base = [&] {
        p.Name = "";
        return Compose().copy();
    }();
    p.Name = " Bob";
    const QImage& frame = Compose();
    // x = 96 + 16 - 3 * 4 = 100; y = 160 - 20 = 140.
    EXPECT_EQ(frame, WithShadowText(base, 100, 140, "Bob", Colour(ColorCode::Brown)));
    const int left = LeftmostOf(frame, Colour(ColorCode::Brown));
    EXPECT_GE(left, 100);
    EXPECT_LT(left, 104);
    EXPECT_EQ(LeftmostOf(frame, kBlack), left + 1); // the nearer shadow starts one pixel to the right
}

TEST_F(RenderTest, NameColourByAccessAndFlag) {
    const struct {
        int access, flagged;
        ColorCode colour;
    } cases[] = {{0, 0, ColorCode::Brown},   {1, 0, ColorCode::DarkGrey},     {2, 0, ColorCode::Cyan},
                 {3, 0, ColorCode::Blue},    {4, 0, ColorCode::LightMagenta}, {5, 0, ColorCode::Black},
                 {200, 0, ColorCode::Black}, {0, 1, ColorCode::LightRed},     {5, 3, ColorCode::LightRed}};
    PlayerRecord& p = AddPlayer(2, "", 3, 5, 99);
    const QImage base = Compose().copy();
    p.Name = "Wim";
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "access " << c.access << " flagged " << c.flagged);
        p.Access = static_cast<std::uint8_t>(c.access);
        p.Flagged = static_cast<std::uint8_t>(c.flagged);
        EXPECT_EQ(Compose(), WithShadowText(base, 100, 140, "Wim", Colour(c.colour)));
    }
}

TEST_F(RenderTest, NamesOnTheTopRowAreClippedNotWrapped) {
    AddPlayer(2, "Topper", 8, 0, 99);
    const QImage base = [&] {
        state.Players[2].Name = "";
        return Compose().copy();
    }();
    state.Players[2].Name = "Topper";
    // y = -20: only the glyph rows below the top edge show.
    EXPECT_EQ(Compose(), WithShadowText(base, 256 + 16 - 24, -20, "Topper", Colour(ColorCode::Brown)));
}

TEST_F(RenderTest, MapNameCentredInItsMoralColour) {
    const QImage base = Compose().copy();
    state.CurrentMap.Name = "Dusk";
    for (int moral : {1, 0}) {
        SCOPED_TRACE(moral);
        state.CurrentMap.Moral = static_cast<std::uint8_t>(moral);
        const QRgb colour = moral == 0 ? Colour(ColorCode::LightRed) : Colour(ColorCode::White);
        const QImage& frame = Compose();
        EXPECT_EQ(frame, WithShadowText(base, 240, 1, "Dusk", colour));
        const int left = LeftmostOf(frame, colour);
        EXPECT_GE(left, 240);
        EXPECT_LT(left, 244);
    }
    state.CurrentMap.Name = "Moors"; // an odd length: x = 256 - 2 * 8
    EXPECT_EQ(Compose(), WithShadowText(base, 240, 1, "Moors", Colour(ColorCode::LightRed)));
}

TEST_F(RenderTest, EditorLettersByAttributeOnlyWhileEditing) {
    const QImage base = Compose().copy();
    const struct {
        int type;
        const char* letter;
        ColorCode colour;
    } cases[] = {{1, "B", ColorCode::LightRed}, {2, "W", ColorCode::LightBlue}, {3, "I", ColorCode::White},
                 {4, "N", ColorCode::White},    {5, "K", ColorCode::White},     {6, "O", ColorCode::White}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.letter);
        state.CurrentMap.Tile.at(2, 3).Type = static_cast<std::uint8_t>(c.type);
        state.MapEditing = true;
        EXPECT_EQ(Compose(), WithShadowText(base, 72, 104, c.letter, Colour(c.colour)));
        state.MapEditing = false;
        EXPECT_EQ(Compose(), base);
    }
    state.MapEditing = true;
    for (int type : {0, 7, 255}) {
        state.CurrentMap.Tile.at(2, 3).Type = static_cast<std::uint8_t>(type);
        EXPECT_EQ(Compose(), base) << type;
    }
}

TEST_F(RenderTest, TypedLineAtTheBottomInWhite) {
    const QImage base = Compose().copy();
    state.TypedLine = "hello there";
    EXPECT_EQ(Compose(), WithShadowText(base, 0, 364, "hello there", Colour(ColorCode::White)));
    // A line wider than the view shows its last 64 characters, where the typing happens.
    std::string line(136, 'x');
    for (int i = 0; i < 64; ++i) line += static_cast<char>('A' + i % 26);
    state.TypedLine = line;
    EXPECT_EQ(Compose(),
              WithShadowText(base, 0, 364, line.substr(line.size() - 64), Colour(ColorCode::White)));
    // A full line that refused a character is yellow.
    state.TypedLineFull = true;
    EXPECT_EQ(Compose(),
              WithShadowText(base, 0, 364, line.substr(line.size() - 64), Colour(ColorCode::Yellow)));
}

// Every layer of text in its order: names, letters, typed line, map name on top.
TEST_F(RenderTest, TextLayersStackInOrder) {
    AddPlayer(2, "", 7, 1, 99);
    const QImage base = Compose().copy();
    state.Players[2].Name = "Lonely"; // x = 224 + 16 - 24 = 216, y = 12
    state.CurrentMap.Tile.at(7, 0).Type = 1;
    state.MapEditing = true;
    state.CurrentMap.Name = "Dusk";
    QImage expected = WithShadowText(base, 216, 12, "Lonely", Colour(ColorCode::Brown));
    expected = WithShadowText(expected, 232, 8, "B", Colour(ColorCode::LightRed));
    expected = WithShadowText(expected, 240, 1, "Dusk", Colour(ColorCode::LightRed));
    EXPECT_EQ(Compose(), expected);
}

} // namespace
} // namespace corvel::test
