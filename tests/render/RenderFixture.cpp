/*
 * Builds the fixture's hand-made BMP sheets and the RenderTest helpers that compose frames and
 * paint expected text. SetUp writes the three sheets into the temporary folder before the Display
 * is created over it. It then fills the shared ClientState so that slot 1 selects map 1 but draws
 * neither sprite nor name. Tests change that state and call Compose, which renders into the
 * display's back buffer and returns it by reference, so callers copy it before composing again.
 * WithShadowText and WithOutlinedText paint text onto a copy of an image using the display's font
 * atlas masks.
 */
#include "RenderFixture.h"

#include <QDir>

#include "render/SheetGeometry.h"

namespace corvel::test {

// Each pixel takes its cell's colour from (col, row) unless it lies in the key patch. For example,
// with 32-pixel cells, pixel (45, 10) is col 1, row 0, local (13, 10): that is outside the patch,
// so it gets colour(1, 0).
QImage MakeSheet(int columns, int rows, QRgb (*colour)(int col, int row), bool patchCellZero) {
    QImage sheet(columns * TILE_SIZE, rows * TILE_SIZE, QImage::Format_RGB32);
    for (int y = 0; y < sheet.height(); ++y) {
        for (int x = 0; x < sheet.width(); ++x) {
            const int col = x / TILE_SIZE, row = y / TILE_SIZE;
            // Cell (0, 0) is patched only when patchCellZero is set; every other cell always
            // carries the patch.
            const bool patched =
                (col != 0 || row != 0 || patchCellZero) && InKeyPatch(x % TILE_SIZE, y % TILE_SIZE);
            sheet.setPixel(x, y, patched ? kBlack : colour(col, row));
        }
    }
    return sheet;
}

QImage MakeTileSheet() {
    // Tile 0 stays whole: the fixture's map is all tile 0, and a patch would put black pixels into
    // every frame.
    return MakeSheet(TILE_SHEET_COLUMNS, kTileRows, TileColour, false);
}
QImage MakeSpriteSheet() {
    return MakeSheet(SPRITE_SHEET_COLUMNS, kSpriteRows, SpriteColour, true);
}
QImage MakeItemSheet() {
    // A single column, so the picture number is the row; the lambda ignores the column.
    return MakeSheet(
        1, kItemRows, [](int, int row) { return ItemColour(row); }, true);
}

void WriteSheets(const QString& folder) {
    const QDir d(folder);
    // ASSERT_TRUE inside a void helper returns only from this function; the calling test goes on
    // with the failure recorded.
    ASSERT_TRUE(MakeTileSheet().save(d.filePath("tiles.bmp"), "BMP"));
    ASSERT_TRUE(MakeSpriteSheet().save(d.filePath("sprites.bmp"), "BMP"));
    ASSERT_TRUE(MakeItemSheet().save(d.filePath("items.bmp"), "BMP"));
}

void RenderTest::SetUp() {
    ASSERT_TRUE(dir.isValid());
    WriteSheets(dir.path());
    // Created only after the sheets are written, and CreateDisplay must succeed before any test
    // composes.
    display = std::make_unique<Display>(dir.path(), dialogs, exits);
    ASSERT_TRUE(display->CreateDisplay());
    state.OwnSlot = 1;
    AddPlayer(1, "Own", 0, 11).Sprite = 99; // beyond the sheet: the own player draws no sprite
    state.Players[1].Name = "";             // ...and, not in use, no name; its Map still selects map 1
}

PlayerRecord& RenderTest::AddPlayer(long slot, std::string_view name, int x, int y, int sprite) {
    PlayerRecord& p = state.Players[slot];
    p.Name = name;
    p.Map = 1;
    // Coordinates are narrowed to uint8, so a caller passing 256 would get 0.
    p.X = static_cast<std::uint8_t>(x);
    p.Y = static_cast<std::uint8_t>(y);
    p.Sprite = static_cast<std::int16_t>(sprite);
    // Dir is always reset to 1; tests that need another direction set it on the returned record.
    p.Dir = 1;
    return p;
}

const QImage& RenderTest::Compose(std::int64_t now, int animPhase) {
    // FromState builds the frame's context from the state with the given time and phase; the
    // defaults 100000 and 0 keep frames from separate calls comparable.
    ComposeFrame(*display, state, FrameContext::FromState(state, now, animPhase));
    // The next Compose or draw call changes what this reference shows.
    return display->BackBuffer();
}

QImage RenderTest::WithShadowText(const QImage& base, int x, int y, std::string_view text,
                                  QRgb colour) const {
    QImage out = base.copy();
    const FontAtlas& font = display->Font();
    // For each character, the set bits of each mask row are painted 8 pixels per character further
    // right, shifted left by MASK_ORIGIN and clipped to the image. For example, text[1] painted at
    // ox 100 puts bit b at x 108 + b - MASK_ORIGIN.
    const auto paint = [&](int ox, int oy, QRgb c) {
        for (std::size_t i = 0; i < text.size(); ++i) {
            for (int r = 0; r < font.cellHeight(); ++r) {
                const std::uint32_t bits = font.maskRow(static_cast<unsigned char>(text[i]), r);
                for (int b = 0; b < 32; ++b) {
                    const int px = ox + static_cast<int>(i) * 8 + b - FontAtlas::MASK_ORIGIN, py = oy + r;
                    if ((bits >> b & 1u) && out.rect().contains(px, py)) out.setPixel(px, py, c);
                }
            }
        }
    };
    // Painted in order, the +2 shadow, then +1, then the colour, so later layers cover earlier
    // ones where they overlap.
    paint(x + 2, y + 2, kBlack);
    paint(x + 1, y + 1, kBlack);
    paint(x, y, colour);
    return out;
}

QImage RenderTest::WithOutlinedText(const QImage& base, int x, int y, std::string_view text, QRgb colour,
                                    QRgb outline) const {
    QImage out = base.copy();
    const FontAtlas& font = display->Font();
    const auto paint = [&](int ox, int oy, QRgb c) {
        for (std::size_t i = 0; i < text.size(); ++i) {
            for (int r = 0; r < font.cellHeight(); ++r) {
                const std::uint32_t bits = font.maskRow(static_cast<unsigned char>(text[i]), r);
                for (int b = 0; b < 32; ++b) {
                    const int px = ox + static_cast<int>(i) * 8 + b - FontAtlas::MASK_ORIGIN, py = oy + r;
                    if ((bits >> b & 1u) && out.rect().contains(px, py)) out.setPixel(px, py, c);
                }
            }
        }
    };
    // All eight neighbours are painted in the outline colour first, then the text itself on top.
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (dx != 0 || dy != 0) paint(x + dx, y + dy, outline);
    paint(x, y, colour);
    return out;
}

} // namespace corvel::test
