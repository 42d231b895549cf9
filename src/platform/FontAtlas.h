#pragma once

#include <QFont>
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/Blit.h"

// The map view's text face, pre-rendered once into one-bit glyph masks for
// every Windows-1252 byte. Painting a string is then a few bit scans per glyph
// row, cheap enough for some 800 strings a frame, where a text layout engine
// per call is not.
namespace corvel {

class FontAtlas {
public:
    // Every glyph advances exactly this many pixels; name and map-name placement rely on it.
    static constexpr int ADVANCE = 8;

    // Builds the atlas from the game face (a fixed-pitch face whose hinted
    // advance is 8 pixels). Needs a QGuiApplication.
    static FontAtlas Build();

    bool valid() const { return cellHeight_ > 0; }
    const QFont& font() const { return font_; }
    int cellHeight() const { return cellHeight_; }
    int ascent() const { return ascent_; }

    // Paints the glyphs of a Windows-1252 text in one colour, the top left of
    // the first character cell at (x, y); clipped to the surface, nothing else
    // is touched.
    void Draw(PixelView dst, int x, int y, std::string_view text, std::uint32_t colour) const;
    // The same text with its shadow: the glyphs in `shadow` at (+2, +2) and
    // (+1, +1), then in `colour` at (x, y). Both shadow copies of the whole
    // text are painted first, as one pass over pre-combined masks.
    void DrawShadowed(PixelView dst, int x, int y, std::string_view text, std::uint32_t colour,
                      std::uint32_t shadow) const;
    // The same text ringed on every side, corners included, by a one-pixel
    // line in `outline`: whatever lies behind, each glyph pixel touches only
    // its own colour and the outline's.
    void DrawOutlined(PixelView dst, int x, int y, std::string_view text, std::uint32_t colour,
                      std::uint32_t outline) const;

    // The glyph mask of one byte: bit b of row r is set when the pixel at
    // (cell left + b - MASK_ORIGIN, cell top + r) is painted.
    static constexpr int MASK_ORIGIN = 8;
    std::uint32_t maskRow(unsigned char ch, int row) const;

private:
    // One mask set: 256 glyphs of `height` rows each, and the rows holding ink.
    struct MaskSet {
        int height = 0;
        std::vector<std::uint32_t> rows;
        std::array<std::uint8_t, 256> first{}, last{};
        void Reset(int h);
        void Set(int ch, int row, std::uint32_t bits);
        void Paint(PixelView dst, int x, int y, std::string_view text, std::uint32_t colour) const;
    };

    QFont font_;
    int cellHeight_ = 0;
    int ascent_ = 0;
    MaskSet glyphs_;
    MaskSet shadows_;  // the union of each glyph moved by (+1, +1) and (+2, +2)
    MaskSet outlines_; // each glyph grown by a pixel every way, starting a row above it
};

} // namespace corvel
