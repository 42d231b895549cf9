/*
 * Checks that values outside the sheets, the map or the view make the composer and the display
 * draw nothing for the object concerned, instead of another cell or stray pixels. Each test
 * composes a reference frame from the fixture's state. It then spoils one value and compares the
 * whole back buffer, or chosen pixels, against that reference. The table-driven test restores a
 * clean copy of the state before every case, so no spoilt value reaches the next case. The last
 * test builds its own display over odd-sized sheets in a temporary folder instead of using the
 * fixture's.
 */
#include <QDir>

#include "RenderFixture.h"

namespace corvel::test {
namespace {

// Bad numbers from the network or a broken sheet leave the frame exactly as
// it is without the offending object (a player whose sprite cannot be drawn
// keeps its name), and never write outside it.
TEST_F(RenderTest, OutOfRangeObjectsDrawNothing) {
    // The map name is set before the reference frames are taken, so every expected image already
    // holds it and a spoilt object must leave it alone as well.
    state.CurrentMap.Name = "Dusk";
    // Snapshot taken before any object is placed; every case restarts from it.
    const ClientState clean = state;
    // Compose returns a reference to the back buffer, so copy() takes a deep copy that later
    // frames cannot change.
    const QImage base = Compose().copy();
    // With nothing placed, both animation phases must give the same frame, so one expected image
    // can serve for phase 0 and phase 1 in every case below.
    const QImage baseAnim = Compose(100000, 1).copy();
    ASSERT_EQ(base, baseAnim);
    // Player 3, "Ann" at (4, 4): its name would be drawn at (132, 108).
    const QImage withName = WithOutlinedText(base, 132, 108, "Ann", ToQRgb(PaletteColor(6)), kBlack);

    enum Object { Player, Item, Npc, Tiles };
    using Spoil = void (*)(ClientState&);
    // Each case names the object to place, a trace label, a function that spoils the placed state,
    // and whether Ann's name must still appear.
    const struct {
        Object object;
        const char* what;
        Spoil spoil;
        // True only for the sprite and direction cases, whose cell and offsets stay valid; spoilt
        // positions and own slots are expected to drop the name along with the sprite.
        bool nameShows = false;
    } cases[] = {
        {Player, "sprite beyond the sheet", [](ClientState& s) { s.Players[3].Sprite = kSpriteRows; }, true},
        {Player, "negative sprite", [](ClientState& s) { s.Players[3].Sprite = -1; }, true},
        {Player, "direction 4", [](ClientState& s) { s.Players[3].Dir = 4; }, true},
        {Player, "direction 255", [](ClientState& s) { s.Players[3].Dir = 255; }, true},
        {Player, "column 16", [](ClientState& s) { s.Players[3].X = 16; }, false},
        {Player, "row 255", [](ClientState& s) { s.Players[3].Y = 255; }, false},
        {Player, "offsets far away",
         [](ClientState& s) { s.Players[3].XOffset = 32767, s.Players[3].YOffset = -32768; }, false},
        {Player, "own slot 0", [](ClientState& s) { s.OwnSlot = 0; }, false},
        {Player, "own slot 71", [](ClientState& s) { s.OwnSlot = 71; }, false},
        {Item, "item picture beyond the sheet", [](ClientState& s) { s.Items[7].Pic = kItemRows; }, false},
        {Item, "negative item picture", [](ClientState& s) { s.Items[7].Pic = -32768; }, false},
        {Item, "item off the map", [](ClientState& s) { s.MapItems[20].X = 16; }, false},
        {Npc, "npc sprite beyond the sheet", [](ClientState& s) { s.Npcs[5].Sprite = 1023; }, false},
        {Npc, "npc direction 9", [](ClientState& s) { s.MapNpcs[5].Dir = 9; }, false},
        {Npc, "npc off the map", [](ClientState& s) { s.MapNpcs[5].Y = 12; }, false},
        {Tiles, "layers beyond the sheet",
         [](ClientState& s) {
             // Tile (1, 1) gets mask, animation and fringe numbers past the three-row tile sheet
             // (tiles 0..20), while its ground stays tile 0.
             TileRecord& t = s.CurrentMap.Tile.at(1, 1);
             t.Mask = 21, t.Anim = 32767, t.Fringe = 700;
         },
         false},
        {Tiles, "negative layers",
         [](ClientState& s) {
             TileRecord& t = s.CurrentMap.Tile.at(1, 1);
             // Negative numbers for every upper layer; the expected frame is still base, which
             // shows plain tile 0 ground in that cell.
             t.Mask = -1, t.Anim = -2, t.Fringe = -3;
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Undoes the previous case's placed object and spoilt value.
        state = clean;
        // Only the object a case spoils is placed, in range, before it is spoilt.
        if (c.object == Player) AddPlayer(3, "Ann", 4, 4, 1).Dir = 1;
        // Map item slot 20 refers to item 7, whose picture the item spoils then break; the off-map
        // case instead moves X to 16, one past the view's 16 columns (0..15).
        if (c.object == Item) state.MapItems[20] = {7, 1, 0, 9, 9};
        // NPC type 5 gets sprite 1 and map NPC slot 5 is placed with it, so only the spoil makes
        // it unfit to draw.
        if (c.object == Npc) state.Npcs[5].Sprite = 1, state.MapNpcs[5] = {5, 10, 10, 1};
        c.spoil(state);
        // Both animation phases must match the same expected image.
        const QImage& expected = c.nameShows ? withName : base;
        // now = 100000 equals Compose's default, which base and withName were made with, so
        // time-driven drawing cannot account for a difference.
        EXPECT_EQ(Compose(100000, 0), expected);
        EXPECT_EQ(Compose(100000, 1), expected);
    }
}

TEST_F(RenderTest, GroundBeyondTheSheetIsBlack) {
    Compose();
    // 21 is one past the last tile of the three-row sheet, -1 is negative, and 32767 is the
    // largest int16.
    for (std::int16_t ground : {std::int16_t{21}, std::int16_t{-1}, std::int16_t{32767}}) {
        state.CurrentMap.Tile.at(2, 2).Ground = ground;
        const QImage& frame = Compose();
        // Pixel (84, 84) lies in cell (2, 2), which spans 64..95 on both axes, at local (20, 20),
        // outside the key patch.
        EXPECT_EQ(Px(frame, 64 + 20, 64 + 20), kBlack) << ground;
        // The neighbouring cell (3, 2) keeps tile 0's plain colour, so the bad ground blanks only
        // its own cell.
        EXPECT_EQ(Px(frame, 96 + 20, 64 + 20), TileColour(0, 0));
    }
}

TEST_F(RenderTest, TextAnywhereIsClippedToTheView) {
    const QImage base = Compose().copy();
    // Starting a frame without composing again leaves base in the back buffer, so only the text
    // can change it.
    display->BeginFrame();
    // Every listed y starts the text above the view or in its last rows, and the x values reach
    // far past both sides or sit around 511/512. Rows 20..359 and columns 20..489 are therefore
    // expected to match base exactly.
    for (int x : {-100000, -20, -7, 500, 510, 511, 512, 100000})
        for (int y : {-100000, -17, -5, 380, 383, 384, 100000})
            display->DrawShadowText(x, y,
                                    "\xC9"
                                    "lan x",
                                    {255, 0, 0});
    // Only the strips near the edges may change.
    for (int y = 20; y < 360; ++y)
        for (int x = 20; x < 490; ++x)
            ASSERT_EQ(Px(display->BackBuffer(), x, y), Px(base, x, y)) << x << "," << y;
}

// A cell cut by the edge of an odd-sized sheet is not drawn; a ground cell then shows black.
TEST(RenderSheets, CellsCutBySheetEdgesDrawNothing) {
    // Sheets for this test only: a 40 by 20 tile sheet, lower than one 32-pixel cell, and 5 by 5
    // sprite and item sheets. No cell of any sheet is whole.
    QTemporaryDir dir;
    const QDir d(dir.path());
    QImage tiles(40, 20, QImage::Format_RGB32);
    tiles.fill(qRgb(10, 20, 30));
    ASSERT_TRUE(tiles.save(d.filePath("tiles.bmp"), "BMP"));
    QImage tiny(5, 5, QImage::Format_RGB32);
    tiny.fill(qRgb(200, 0, 0));
    ASSERT_TRUE(tiny.save(d.filePath("sprites.bmp"), "BMP"));
    ASSERT_TRUE(tiny.save(d.filePath("items.bmp"), "BMP"));
    ScriptedDialogService dialogs;
    RecordingExitService exits;
    // CreateDisplay must still succeed when every cell of the sheets is cut.
    Display display(dir.path(), dialogs, exits);
    ASSERT_TRUE(display.CreateDisplay());

    ClientState state;
    state.OwnSlot = 1;
    state.Players[1].Name = "Me";
    state.Players[1].Map = 1;
    state.Players[1].X = 2;
    state.Players[1].Y = 2;
    state.Players[1].YOffset = 20; // up, first half: frame 0, the cell at the sheet's corner
    // Tile (0, 0) masks with tile 1, which would lie at x 32..63 of a sheet only 40 wide and 20
    // high.
    state.CurrentMap.Tile.at(0, 0).Mask = 1;
    state.MapItems[1] = {1, 1, 0, 5, 5};
    // An empty FrameContext rather than the fixture's FromState context.
    ComposeFrame(display, state, FrameContext{});
    const QImage& frame = display.BackBuffer();
    // Even the plain ground at (300, 300) must be black, because tile 0 itself is cut by the
    // 20-pixel sheet height; the other points lie in cells holding the mask, the player or the
    // item.
    for (QPoint p : {QPoint(5, 5), QPoint(35, 10), QPoint(66, 82), QPoint(162, 162), QPoint(300, 300)})
        EXPECT_EQ(Px(frame, p.x(), p.y()), kBlack) << p.x() << "," << p.y();
}

} // namespace
} // namespace corvel::test
