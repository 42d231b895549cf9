#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "model/Limits.h"

// Where text goes on the map view so that it never hides a character and
// never leaves the view. A name sits centred just above its character, as it
// always did, wherever that covers nothing; otherwise it takes the first free
// place of: one line higher, just below the character, a line below that.
// Two names on one line keep half a letter apart, so they never read as one.
// The map name keeps its place at the top unless a character or a name is
// there, then moves to the bottom, and is left out while both are taken.
namespace corvel {

struct ViewBox {
    int x = 0, y = 0, w = 0, h = 0;
    bool Overlaps(const ViewBox& o) const {
        return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h;
    }
    bool Inside() const { return x >= 0 && y >= 0 && x + w <= MAP_VIEW_WIDTH && y + h <= MAP_VIEW_HEIGHT; }
    ViewBox Widened(int by) const { return {x - by, y, w + 2 * by, h}; }
};

struct TextPlace {
    int x = 0, y = 0;
    std::string_view text; // cut to what fits across the view
    bool shown = true;
};

class NameLayout {
public:
    // `lineHeight`: the height of a line of the game font.
    explicit NameLayout(int lineHeight) : lineHeight_(lineHeight) {}

    // What text must keep clear of: the cells characters are drawn in (the
    // sprite's 32 by 32 box as drawn), and less strongly the items on the map.
    void AddCharacter(int drawnX, int drawnY);
    void AddItem(int x, int y);

    // A name for the character whose cell is at pixel (cellX, cellY) (walking
    // offsets included) and whose sprite is drawn at drawnY.
    TextPlace PlaceName(int cellX, int cellY, int drawnY, std::string_view name);
    // The map name, centred; after every PlaceName of the frame.
    TextPlace PlaceMapName(std::string_view name, int topY, int bottomY);

    // How far a glyph's outline or shadow can reach beyond its character cells.
    static constexpr int INK_MARGIN = 2;

private:
    static constexpr std::size_t kMaxBoxes = 96;

    // Boxes filed by the band of rows their top lies in, so that a place is
    // tested only against the boxes of the bands it could reach.
    class Boxes {
    public:
        void Add(const ViewBox& box);
        // `cost` plus `each` for every box overlapping `near` (`skip`'s cell left
        // out), counted until it reaches `enough`.
        int Count(const ViewBox& near, const ViewBox* skip, int each, int cost, int enough) const;

    private:
        static constexpr int kBandHeight = TILE_SIZE;
        static constexpr int kBands = MAP_VIEW_HEIGHT / kBandHeight;
        static int BandOf(int y);
        std::array<ViewBox, kMaxBoxes> boxes_{};
        std::array<std::array<std::uint8_t, kMaxBoxes>, kBands> banded_{};
        std::array<std::uint8_t, kBands> bandSize_{};
        std::size_t count_ = 0;
        int tallest_ = 0;
    };

    // What covering costs at `box`, counted until it reaches `enough`.
    int Cost(const ViewBox& box, const ViewBox& own, int enough) const;
    ViewBox TextBox(int x, int y, std::size_t length) const;

    int lineHeight_;
    Boxes characters_, items_, names_;
};

} // namespace corvel
