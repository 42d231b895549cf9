#pragma once

#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <string_view>

#include "model/ClientState.h"
#include "platform/DialogService.h"
#include "platform/ExitService.h"
#include "render/Display.h"
#include "render/FrameComposer.h"

// Small hand-made sheets whose every cell has its own colour, taken from the
// cell's place in the sheet (not from its number), so a test can tell exactly
// which cell was copied. Cells other than tile 0 carry a black 8 by 8 patch at
// their local (0..7, 8..15): the colour key.
namespace corvel::test {

inline constexpr int kTileRows = 3;   // tiles 0..20
inline constexpr int kSpriteRows = 3; // sprites 0..2
inline constexpr int kItemRows = 6;   // pictures 0..5

inline QRgb TileColour(int col, int row) {
    return qRgb(40 + col * 20, 30 + row * 40, 70);
}
inline QRgb SpriteColour(int col, int row) {
    return qRgb(20 + col * 15, 200, 30 + row * 50);
}
inline QRgb ItemColour(int row) {
    return qRgb(250, 30 + row * 30, 250);
}
inline constexpr QRgb kBlack = 0xFF000000u;
// Pixel (kPlain, kPlain) of a cell shows the plain cell colour, outside its key patch.
inline constexpr int kPlain = 20;

inline bool InKeyPatch(int localX, int localY) {
    return localX < 8 && localY >= 8 && localY < 16;
}

QImage MakeSheet(int columns, int rows, QRgb (*colour)(int col, int row), bool patchCellZero);
QImage MakeTileSheet();
QImage MakeSpriteSheet();
QImage MakeItemSheet();

// Writes the three sheets as BMP files into a folder.
void WriteSheets(const QString& folder);

inline QRgb Px(const QImage& image, int x, int y) {
    return image.pixel(x, y) | 0xFF000000u;
}
inline QRgb ToQRgb(Rgb c) {
    return qRgb(c.r, c.g, c.b);
}

// A created display over the hand-made sheets and a client state whose own
// player (slot 1) stands on map 1; the map is all tile 0.
class RenderTest : public ::testing::Test {
protected:
    void SetUp() override;

    PlayerRecord& AddPlayer(long slot, std::string_view name, int x, int y, int sprite = 0);
    const QImage& Compose(std::int64_t now = 100000, int animPhase = 0);
    // The image of `base` with a shadowed text painted as the glyph masks say:
    // black at +2 and +1, then the colour.
    QImage WithShadowText(const QImage& base, int x, int y, std::string_view text, QRgb colour) const;
    // The same with a one-pixel outline all round (names on the map).
    QImage WithOutlinedText(const QImage& base, int x, int y, std::string_view text, QRgb colour,
                            QRgb outline) const;

    QTemporaryDir dir;
    ScriptedDialogService dialogs;
    RecordingExitService exits;
    std::unique_ptr<Display> display;
    ClientState state;
};

} // namespace corvel::test
