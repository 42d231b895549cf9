/*
 * Checks text in the composed frame against masks painted by the fixture: the font's fixed 8-pixel
 * advance, shadowed and outlined text, and the place and colour of player names, the map name,
 * editor letters and the typed line, along with the order of these layers. Most tests compose a
 * base frame, change the state to add one text, and expect the next frame to equal base with that
 * text painted by WithShadowText or WithOutlinedText. Players placed with sprite 99 draw no
 * sprite, so frames differ from base by their names alone. LeftmostOf adds a check on the left
 * edge of a colour where a position matters.
 */
#include <QFontInfo>
#include <QFontMetrics>

#include "RenderFixture.h"

namespace corvel::test {
namespace {

// A palette colour as a QRgb, comparable with Px.
QRgb Colour(ColorCode code) {
    return ToQRgb(PaletteColor(static_cast<int>(code)));
}

// The leftmost column holding a pixel of the given colour, or -1.
int LeftmostOf(const QImage& image, QRgb colour) {
    // Scans column by column, so the first hit has the smallest x.
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (Px(image, x, y) == colour) return x;
    return -1;
}

TEST_F(RenderTest, GameFontIsFixedPitchWithAnEightPixelAdvance) {
    // The font must report fixed pitch, and every printable ASCII character an advance of 8
    // pixels.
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
    // The second M must repeat the first one's pixels 8 pixels to the right in the first 20 rows.
    display->DrawText(0, 0, "MM", {255, 255, 255});
    const QImage two = display->BackBuffer().copy();
    // Guards against an empty glyph, which would make the comparison below prove nothing.
    ASSERT_NE(LeftmostOf(one, qRgb(255, 255, 255)), -1);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 8; ++x) EXPECT_EQ(Px(two, x + 8, y), Px(one, x, y)) << x << "," << y;
}

TEST_F(RenderTest, ShadowTextIsBlackAtPlusTwoAndPlusOneThenTheColour) {
    const QImage base = Compose();
    display->BeginFrame();
    display->DrawShadowText(100, 40, "Abc", {255, 255, 0});
    // Base with black at +2 and +1, then yellow at (100, 40).
    const QImage expected = WithShadowText(base, 100, 40, "Abc", qRgb(255, 255, 0));
    EXPECT_EQ(display->BackBuffer(), expected);
    // Between the glyphs the tiles stay visible, and something of each kind was painted.
    int colour = 0, shadow = 0;
    // Columns 100..125 cover the three 8-pixel glyphs plus the 2-pixel shadow offset.
    for (int y = 40; y < 60; ++y)
        for (int x = 100; x < 126; ++x) {
            colour += Px(expected, x, y) == qRgb(255, 255, 0);
            shadow += Px(expected, x, y) == kBlack;
        }
    EXPECT_GT(colour, 10);
    EXPECT_GT(shadow, 10);
}

TEST_F(RenderTest, NameIsCentredAboveTheSpriteInsideItsOutline) {
    PlayerRecord& p = AddPlayer(2, "  Bob  ", 3, 5, 99); // sprite beyond the sheet: the name alone
    p.XOffset = 0;
    // Base with player 2 present but nameless, so the only difference is the name.
    const QImage base = [&] {
        p.Name = "";
        return Compose().copy();
    }();
    // Only the trimmed text is drawn and centred: " Bob" appears as the three characters of "Bob".
    p.Name = " Bob";
    const QImage& frame = Compose();
    // x = 96 + 16 - 3 * 4 = 100; y = 160 - 20 = 140.
    EXPECT_EQ(frame, WithOutlinedText(base, 100, 140, "Bob", Colour(ColorCode::Brown), kBlack));
    const int left = LeftmostOf(frame, Colour(ColorCode::Brown));
    // The first brown pixel must fall within the first glyph's leftmost 4 columns.
    EXPECT_GE(left, 100);
    EXPECT_LT(left, 104);
    EXPECT_EQ(LeftmostOf(frame, kBlack), left - 1); // the outline starts one pixel to the left
}

TEST_F(RenderTest, NameColourByAccessAndFlagWithAnOutlineThatContrasts) {
    const QRgb white = qRgb(255, 255, 255);
    // Access above 5, here 200, takes the colour of 5, and any non-zero flag, even 3, gives light
    // red with a black outline whatever the access.
    const struct {
        int access, flagged;
        ColorCode colour;
        QRgb outline;
    } cases[] = {{0, 0, ColorCode::Brown, kBlack},        {1, 0, ColorCode::DarkGrey, kBlack},
                 {2, 0, ColorCode::Cyan, white},          {3, 0, ColorCode::Blue, white},
                 {4, 0, ColorCode::LightMagenta, kBlack}, {5, 0, ColorCode::Black, white},
                 {200, 0, ColorCode::Black, white},       {0, 1, ColorCode::LightRed, kBlack},
                 {5, 3, ColorCode::LightRed, kBlack}};
    // Player 2 at (3, 5) with no sprite; base shows no name, and the loop adds "Wim" at the same
    // place as "Bob" above.
    PlayerRecord& p = AddPlayer(2, "", 3, 5, 99);
    const QImage base = Compose().copy();
    p.Name = "Wim";
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "access " << c.access << " flagged " << c.flagged);
        p.Access = static_cast<std::uint8_t>(c.access);
        p.Flagged = static_cast<std::uint8_t>(c.flagged);
        EXPECT_EQ(Compose(), WithOutlinedText(base, 100, 140, "Wim", Colour(c.colour), c.outline));
    }
}

// Where a name goes when its usual place above the character would leave the
// view or cover another character or name; the sprites stay whole.
TEST_F(RenderTest, NamesKeepInsideTheViewAndOffOtherCharacters) {
    // Height of one text line; a name that is pushed up moves by exactly this much.
    const int line = display->Font().cellHeight();
    // NPC type 1 gets a sprite within the sheet, so it is drawn and occupies its cell.
    state.Npcs[1].Sprite = 1;
    const struct {
        const char* what;
        std::vector<std::pair<int, int>> players; // cells of players 2, 3...
        std::vector<std::pair<int, int>> npcs;
        std::vector<std::string> names;
        std::vector<std::pair<int, int>> expected; // where each name is drawn
    } cases[] = {
        {"top row: below the character", {{8, 0}}, {}, {"Topper"}, {{248, 33}}},
        {"right edge: pulled back in", {{15, 5}}, {}, {"Farthest12"}, {{430, 140}}},
        {"left edge: pulled back in", {{0, 5}}, {}, {"Farthest12"}, {{1, 140}}},
        {"two neighbours: the second one line up",
         {{5, 5}, {6, 5}},
         {},
         {"Robin", "Alice"},
         {{156, 140}, {188, 140 - line}}},
        {"two neighbours whose names would touch: the second one line up",
         {{5, 5}, {6, 5}},
         {},
         {"Tam", "Wren"},
         {{164, 140}, {192, 140 - line}}},
        {"two players a cell apart: both in their usual place",
         {{5, 5}, {7, 5}},
         {},
         {"Robin", "Alice"},
         {{156, 140}, {220, 140}}},
        {"a slime above: below the character", {{5, 5}}, {{5, 4}}, {"Robin"}, {{156, 189}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears all players and map NPCs so cases do not mix; slot 1 is added again as the own
        // player with no sprite and no name.
        state.Players = {};
        state.MapNpcs = {};
        AddPlayer(1, "", 0, 11, 99);
        // Players draw no sprite here (beyond the sheet), so the frame differs from the base by the names
        // alone.
        for (std::size_t i = 0; i < c.players.size(); ++i)
            AddPlayer(static_cast<long>(i + 2), "", c.players[i].first, c.players[i].second, 99);
        for (std::size_t i = 0; i < c.npcs.size(); ++i) {
            // Map NPC slots are numbered from 1 here.
            MapNpcRecord& n = state.MapNpcs[static_cast<long>(i + 1)];
            n.Num = 1;
            n.X = static_cast<std::uint8_t>(c.npcs[i].first);
            n.Y = static_cast<std::uint8_t>(c.npcs[i].second);
        }
        // Base with every character present but no names, so the expected frame differs from it
        // only by the names.
        const QImage base = Compose().copy();
        QImage expected = base;
        for (std::size_t i = 0; i < c.names.size(); ++i) {
            state.Players[static_cast<long>(i + 2)].Name = c.names[i];
            expected = WithOutlinedText(expected, c.expected[i].first, c.expected[i].second, c.names[i],
                                        Colour(ColorCode::Brown), kBlack);
        }
        const QImage& frame = Compose();
        EXPECT_EQ(frame, expected);
        // Not one pixel of any sprite changed under the names.
        auto unchanged = [&](int px, int py) {
            // A 32 by 32 block starting at (px, py) must equal base.
            for (int y = std::max(0, py); y < py + 32; ++y)
                for (int x = px; x < px + 32; ++x)
                    if (Px(frame, x, y) != Px(base, x, y)) return false;
            return true;
        };
        // Only NPC sprites are checked, since the players here draw none; each block starts 4
        // pixels above the NPC's cell, or at row 0.
        for (const auto& [x, y] : c.npcs)
            EXPECT_TRUE(unchanged(x * 32, std::max(0, y * 32 - 4))) << x << "," << y;
    }
}

TEST_F(RenderTest, MapNameCentredInItsMoralColour) {
    const QImage base = Compose().copy();
    state.CurrentMap.Name = "Dusk";
    for (int moral : {1, 0}) {
        SCOPED_TRACE(moral);
        state.CurrentMap.Moral = static_cast<std::uint8_t>(moral);
        // Moral 0 draws light red, and moral 1 white.
        const QRgb colour = moral == 0 ? Colour(ColorCode::LightRed) : Colour(ColorCode::White);
        const QImage& frame = Compose();
        // "Dusk" has four characters: 256 - 4 / 2 * 8 = 240. "Moors" below also gets 240 because
        // half its length rounds down to 2.
        EXPECT_EQ(frame, WithShadowText(base, 240, 1, "Dusk", colour));
        const int left = LeftmostOf(frame, colour);
        EXPECT_GE(left, 240);
        EXPECT_LT(left, 244);
    }
    state.CurrentMap.Name = "Moors"; // an odd length: x = 256 - 2 * 8
    EXPECT_EQ(Compose(), WithShadowText(base, 240, 1, "Moors", Colour(ColorCode::LightRed)));
}

TEST_F(RenderTest, MapNameMovesToTheBottomOffACharacterAndWaitsWhenBothAreTaken) {
    // The bottom place sits one text line plus 2 pixels above the typed line's row at 364.
    const int bottom = 364 - display->Font().cellHeight() - 2;
    AddPlayer(2, "P", 7, 0, 0); // under the map name's place at the top
    const QImage base = Compose().copy();
    state.CurrentMap.Name = "Dusk";
    EXPECT_EQ(Compose(), WithShadowText(base, 240, bottom, "Dusk", Colour(ColorCode::LightRed)));
    AddPlayer(3, "Q", 8, 11, 0); // and one under its place at the bottom
    state.CurrentMap.Name = "";
    const QImage both = Compose().copy();
    state.CurrentMap.Name = "Dusk";
    EXPECT_EQ(Compose(), both) << "left out while both places are taken";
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
        // Tile (2, 3) lies at (64, 96); its letter is drawn 8 pixels in on each axis, at (72,
        // 104).
        EXPECT_EQ(Compose(), WithShadowText(base, 72, 104, c.letter, Colour(c.colour)));
        state.MapEditing = false;
        // Closing the editor removes the letter.
        EXPECT_EQ(Compose(), base);
    }
    state.MapEditing = true;
    // Type 0 and types outside 1..6 draw no letter, even while editing.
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
    // 136 x's followed by 64 letters cycling A..Z, 200 characters in all, so only the lettered
    // tail should appear.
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
    AddPlayer(2, "", 3, 1, 99);
    const QImage base = Compose().copy();
    state.Players[2].Name = "Lonely"; // x = 96 + 16 - 24 = 88, y = 12
    // Tile (7, 0) of type 1 puts a light red B at (7 * 32 + 8, 8) = (232, 8), which overlaps the
    // map name at (240, 1).
    state.CurrentMap.Tile.at(7, 0).Type = 1;
    state.MapEditing = true;
    state.CurrentMap.Name = "Dusk";
    // Each layer is painted over the previous one, so the frame matches only if names, letters and
    // the map name are drawn in this order.
    QImage expected = WithOutlinedText(base, 88, 12, "Lonely", Colour(ColorCode::Brown), kBlack);
    expected = WithShadowText(expected, 232, 8, "B", Colour(ColorCode::LightRed));
    expected = WithShadowText(expected, 240, 1, "Dusk", Colour(ColorCode::LightRed));
    EXPECT_EQ(Compose(), expected);
}

} // namespace
} // namespace corvel::test
