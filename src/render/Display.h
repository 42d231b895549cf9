#pragma once

#include <QImage>
#include <QString>
#include <string_view>
#include <vector>

#include "model/Codes.h"
#include "platform/Blit.h"
#include "platform/CellStacks.h"
#include "platform/FontAtlas.h"
#include "platform/Shade.h"
#include "platform/TextStamps.h"
#include "render/SheetGeometry.h"

namespace corvel {

class DialogService;
class ExitService;

// The map view's drawing surfaces: the 512 by 384 back buffer every frame is
// composed on, the three graphics sheets read from the program folder, and the
// glyph atlas of the game font. All live in ordinary memory, so nothing is
// taken away by the window system; "lost" here means a surface is missing
// because a (re)load could not complete, and restoring re-reads the sheets.
class Display {
public:
    static constexpr const char* TILE_FILE = "tiles.bmp";
    static constexpr const char* SPRITE_FILE = "sprites.bmp";
    static constexpr const char* ITEM_FILE = "items.bmp";
    static constexpr const char* MISSING_GRAPHICS_MESSAGE =
        "You dont have the graphics files in the same directory as this executable!";

    Display(QString programFolder, DialogService& dialogs, ExitService& exit);
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    // Builds the glyph atlas once, then loads the surfaces. False when the
    // sheets could not be loaded; the exit service has then been called.
    bool CreateDisplay();
    // Creates the back buffer and reads the three sheets. When a file is missing
    // or unreadable: the missing-graphics message, then the exit service, and
    // the previous surfaces are kept untouched.
    bool LoadSurfaces();
    // True while the display was created but a surface is missing.
    bool SurfacesLost() const;
    // Re-reads everything from disk (the loop calls this when SurfacesLost()).
    bool RestoreSurfaces() { return LoadSurfaces(); }
    // Drops every surface; harmless when nothing was created, and drawing after it draws nothing.
    void ReleaseDisplay();

    bool IsCreated() const { return created_; }
    // Changes whenever the back buffer may have been drawn on, and whenever
    // the surfaces are loaded or released: equal revisions, the same pixels.
    std::uint64_t Revision() const { return revision_; }
    const QString& ProgramFolder() const { return folder_; }

    // The composed frame. Its address stays the same for the life of the display.
    const QImage& BackBuffer() const { return backBuffer_; }
    const QImage& Sheet(SheetKind kind) const;
    const FontAtlas& Font() const { return font_; }

    // Drawing on the back buffer. Call BeginFrame() once before a frame's
    // drawing: it makes sure the back buffer is not shared with a copy.
    void BeginFrame();
    void FillBackBuffer(std::uint32_t colour);
    // Copies one 32 by 32 cell of a sheet to (x, y), clipped to the view. A cell
    // that does not lie wholly inside its sheet draws nothing.
    void CopyCell(SheetKind kind, CellOrigin cell, int x, int y, BlitMode mode);
    // The part of that cell `part` marks out, where it lies when the whole cell is copied to (x, y).
    void CopyCellPart(SheetKind kind, CellOrigin cell, int x, int y, const CellBox& part, BlitMode mode);
    // A tile's cells stacked at (x, y): `under` copied opaque, then `over` and
    // `top` keyed where given; the same pixels as the CopyCell calls in a row,
    // each row of the back buffer written once.
    void CopyCellStack(SheetKind kind, CellOrigin under, const CellOrigin* over, const CellOrigin* top, int x,
                       int y);
    // True when the whole cell lies inside the loaded sheet.
    bool HasCell(SheetKind kind, CellOrigin cell) const;
    // Fills a 32 by 32 block of the back buffer, clipped to it (in the colour as shaded).
    void FillCell(int x, int y, std::uint32_t colour);
    // The colour change every cell copy and fill makes from now on: the sky's
    // shade over the map (see Sky.h). Text is never shaded. The sheets are
    // shaded once for each new shade, and the last few shades are kept, so a
    // shaded frame costs what a plain one does.
    void SetShade(const Shade& shade);
    const Shade& CurrentShade() const { return shade_; }
    // Fills a block of any size, clipped to the back buffer.
    void FillRect(int x, int y, int width, int height, std::uint32_t colour);
    // Mixes a colour into a block: `weight` of 256 parts colour, the rest what is there.
    void TintRect(int x, int y, int width, int height, Rgb colour, int weight);
    // Shadowed text: black at (+2, +2) and (+1, +1), then the colour at (x, y),
    // (x, y) being the top left of the first character cell.
    void DrawShadowText(int x, int y, std::string_view cp1252Text, Rgb colour);
    void DrawText(int x, int y, std::string_view cp1252Text, Rgb colour);
    // The back buffer's pixels for drawing that is not cells or text (the sky);
    // empty before the display is created. Valid until the next BeginFrame(),
    // and only for drawing that follows a BeginFrame() (which moves the revision).
    PixelView BackPixels() const { return backView_; }
    // Text ringed by a one-pixel outline (names on the map).
    void DrawOutlinedText(int x, int y, std::string_view cp1252Text, Rgb colour, Rgb outline);
    // Drops the finished tile stacks and text stamps, so the next frame makes
    // each anew: what a frame costs the first time it is drawn.
    void ForgetFinished();

private:
    QString folder_;
    DialogService& dialogs_;
    ExitService& exit_;
    bool created_ = false;
    std::uint64_t revision_ = 0;
    QImage backBuffer_;
    QImage tiles_, sprites_, items_;
    // The same sheets prepared for keyed copies (key pixels fully transparent).
    QImage keyedTiles_, keyedSprites_, keyedItems_;
    ConstPixelView tileView_, spriteView_, itemView_;
    ConstPixelView keyedTileView_, keyedSpriteView_, keyedItemView_;
    PixelView backView_;
    FontAtlas font_;
    TextStamps stamps_; // the frame's texts, painted once
    CellStacks stacks_; // tiles' stacked cells, stacked once

    // The three sheets and their keyed forms under one shade.
    struct ShadedSheets {
        Shade shade;
        QImage sheets[3], keyed[3];
        ConstPixelView views[3], keyedViews[3];
        std::uint64_t lastUsed = 0;
        std::uint32_t number = 0; // new each time the set is made, never 0
    };
    static constexpr std::size_t kShadesKept = 3; // a sky's shade, its lightning and the one before
    std::vector<ShadedSheets> shaded_;
    const ShadedSheets* current_ = nullptr; // null while unshaded
    Shade shade_;
    std::uint64_t shadeUses_ = 0;
    std::uint32_t shadeNumbers_ = 0;

    const ConstPixelView& View(SheetKind kind, BlitMode mode) const;
    // Which sheets of a kind cells are copied from now: plain, or one shaded set.
    std::uint32_t SheetsNumber(SheetKind kind) const;
    void ForgetShades();
};

inline std::uint32_t OpaquePixel(Rgb c) {
    return 0xFF000000u | (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | std::uint32_t{c.b};
}

} // namespace corvel
