#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "model/Codes.h"
#include "platform/Blit.h"
#include "platform/Shade.h"
#include "render/SheetGeometry.h"
#include "render/Sky.h"

namespace corvel {

class Display;

// One step of drawing a frame. Steps compare as bytes, so there is no padding.
struct DrawStep {
    enum class Kind : std::uint8_t {
        Shade,        // from here on cells and fills are shaded by shades[index]
        Cell,         // the sheet's cell at (x, y)
        CellPart,     // the part of that cell `part` marks out
        CellStack,    // the cell at (x, y) with the keyed `over` and `top` cells over it, where `layers` has
                      // them
        Fill,         // a width by height block of `colour`
        Tint,         // `colour` mixed into a width by height block, `weight` parts of 256
        ShadowText,   // text with its shadow, in `colour`
        OutlinedText, // text in `colour` ringed by `second`
        Sky,          // the rain or snow of skies[index]
    };
    Kind kind = Kind::Cell;
    SheetKind sheet = SheetKind::Tiles;
    BlitMode mode = BlitMode::Opaque;
    std::uint8_t layers = 0; // CellStack: OVER, TOP
    std::int32_t x = 0, y = 0;
    // A cell's origin in its sheet, or a block's size.
    std::int32_t left = 0, top = 0;
    // CellStack: the origins of the cells over it.
    std::int32_t overLeft = 0, overTop = 0, topLeft = 0, topTop = 0;
    // Colours as pixels; `second` is the outline or the tint's weight.
    std::uint32_t colour = 0, second = 0;
    // Text: its bytes within the plan's text. Shade, Sky: the index of the shade or sky.
    std::uint32_t start = 0, size = 0;
    // CellPart: left, top, width and height of the part within the cell.
    std::uint8_t part[4] = {};

    static constexpr std::uint8_t OVER = 1, TOP = 2;
};
static_assert(std::has_unique_object_representations_v<DrawStep>);

// A frame written down before a pixel of it is drawn: every shade, cell,
// block, text and sky in drawing order, with everything that depends on the
// time (a walking frame, a flash of lightning, the rain) already decided.
// Drawn on the same sheets, equal plans give equal pixels; that is what lets
// the game loop leave a still frame undrawn and unshown (FrameComposer). So
// whatever a frame shows must go through its plan.
class FramePlan {
public:
    // Empties the plan and keeps its memory for the next frame.
    void Clear();
    void SetShade(const Shade& shade);
    void Cell(SheetKind sheet, CellOrigin cell, int x, int y, BlitMode mode);
    // The block of a cell `width` by `height` from (left, top) within it, copied where it lies when the whole
    // cell is copied to (x, y).
    void CellPart(SheetKind sheet, CellOrigin cell, int x, int y, const CellBox& part, BlitMode mode);
    // An opaque cell with up to two keyed ones over it, nothing else drawn between them.
    void CellStack(SheetKind sheet, CellOrigin under, const CellOrigin* over, const CellOrigin* top, int x,
                   int y);
    void FillRect(int x, int y, int width, int height, std::uint32_t colour);
    void TintRect(int x, int y, int width, int height, Rgb colour, int weight);
    // Texts are copied: the plan stays valid while the state changes.
    void ShadowText(int x, int y, std::string_view cp1252Text, Rgb colour);
    void OutlinedText(int x, int y, std::string_view cp1252Text, Rgb colour, Rgb outline);
    // The rain or snow at `now`; nothing for a sky where nothing falls.
    void SkyFall(const Sky& sky, std::int64_t now);

    const std::vector<DrawStep>& steps() const { return steps_; }
    bool operator==(const FramePlan& other) const;

    // Draws every step on the display's back buffer, in order, after BeginFrame.
    void DrawOn(Display& display) const;

private:
    struct SkyAt {
        Sky sky;
        std::int64_t now = 0;
        bool operator==(const SkyAt&) const = default;
    };
    std::string_view TextOf(const DrawStep& step) const;
    void Text(DrawStep::Kind kind, int x, int y, std::string_view text, std::uint32_t colour,
              std::uint32_t second);

    std::vector<DrawStep> steps_;
    std::string text_;
    std::vector<Shade> shades_;
    std::vector<SkyAt> skies_;
};

} // namespace corvel
