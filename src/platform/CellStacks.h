#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/Blit.h"

// Tiles' stacked cells (ground, then mask or animation, then fringe) kept as
// finished 32 by 32 cells: a map shows the same few stacks frame after frame,
// and copying a finished cell costs a load and a store per eight pixels where
// stacking it anew costs three loads and two blends.
namespace corvel {

class CellStacks {
public:
    static constexpr int SIDE = 32;

    // A stack: the cells' origins in their sheets, which cells are there
    // (BlitStack's rule: a layer without pixels is left out), and which set of
    // sheets they come from (the caller's number for it: the plain sheets or
    // one shade of them).
    struct Key {
        std::int32_t underLeft = 0, underTop = 0, overLeft = 0, overTop = 0, topLeft = 0, topTop = 0;
        std::uint32_t sheets = 0;
        std::uint8_t layers = 0;
        bool operator==(const Key&) const = default;
    };
    static constexpr std::uint8_t OVER = 1, TOP = 2;

    // Copies the stack to (x, y) of dst, which must hold the whole cell there;
    // stacked from the views the first time. False, with nothing drawn, where
    // BlitStack would refuse it.
    bool Draw(PixelView dst, int x, int y, const Key& key, ConstPixelView under, ConstPixelView over,
              ConstPixelView top);
    // A new frame begins: stacks it does not use may be dropped from now on.
    void NextFrame() { ++frame_; }
    // Drops every stack (the sheets they were made from are gone).
    void Clear();
    std::size_t size() const { return slots_.size(); }

    // Finished cells kept at most; past it, those the frame has not used make room.
    static constexpr std::size_t KEPT = 768; // a whole number of chunks

private:
    struct KeyHash {
        std::size_t operator()(const Key& k) const;
    };
    struct Slot {
        std::uint32_t index = 0; // of the cell, counted across the chunks
        std::uint64_t used = 0;
    };
    // Cells come in chunks, taken as they are needed and never moved.
    static constexpr std::size_t kChunkCells = 64;
    std::uint32_t* Cell(std::uint32_t index) {
        return chunks_[index / kChunkCells].get() + (index % kChunkCells) * SIDE * SIDE;
    }
    bool MakeRoom();

    std::unordered_map<Key, Slot, KeyHash> slots_;
    std::vector<std::unique_ptr<std::uint32_t[]>> chunks_;
    std::vector<std::uint32_t> free_;
    std::uint64_t frame_ = 0;
};

} // namespace corvel
