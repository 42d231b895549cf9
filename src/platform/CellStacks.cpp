/*
 * Keeps finished 32 by 32 stacked cells so a stack seen again is copied row by row instead of
 * being stacked anew. Draw looks the key up in slots_; on a miss it takes a free cell index,
 * stacks into that cell with BlitStack and records the slot, and every drawn slot is stamped with
 * the current frame. Cells live in chunks_ of kChunkCells, which MakeRoom adds until KEPT is
 * reached; after that it frees every slot not stamped this frame. NextFrame must be called between
 * frames, or no stack ever becomes old enough to drop.
 */
#include "platform/CellStacks.h"

#include <cstring>

namespace corvel {

// Packs each origin pair into one 64-bit word (left high, top low), and the sheet number with the
// layer bits into a fourth, then folds each word in by xor, multiply and a shift-down xor. It
// reads only fields that operator== compares, so equal keys hash equal.
std::size_t CellStacks::KeyHash::operator()(const Key& k) const {
    std::uint64_t h = 0x9E3779B97F4A7C15ull;
    for (const std::uint64_t v : {std::uint64_t(std::uint32_t(k.underLeft)) << 32 | std::uint32_t(k.underTop),
                                  std::uint64_t(std::uint32_t(k.overLeft)) << 32 | std::uint32_t(k.overTop),
                                  std::uint64_t(std::uint32_t(k.topLeft)) << 32 | std::uint32_t(k.topTop),
                                  std::uint64_t(k.sheets) << 8 | k.layers})
        h = (h ^ v) * 0xFF51AFD7ED558CCDull, h ^= h >> 32;
    return static_cast<std::size_t>(h);
}

bool CellStacks::Draw(PixelView dst, int x, int y, const Key& key, ConstPixelView under, ConstPixelView over,
                      ConstPixelView top) {
    // The whole cell must fit: with dst.width 100 and SIDE 32, x may be at most 68. Without this
    // check the row copies below would write past the surface.
    if (dst.pixels == nullptr || x < 0 || y < 0 || x > dst.width - SIDE || y > dst.height - SIDE)
        return false;
    const auto stack = [&](PixelView into, int atX, int atY) {
        return BlitStack(into, atX, atY, under, key.underLeft, key.underTop, over, key.overLeft, key.overTop,
                         top, key.topLeft, key.topTop, SIDE, SIDE);
    };
    auto found = slots_.find(key);
    if (found == slots_.end()) {
        // With no free cell and none freeable (every kept cell already used this frame), the stack
        // goes straight to dst uncached, and BlitStack's answer is returned.
        if (free_.empty() && !MakeRoom()) return stack(dst, x, y);
        // The index is read now but popped only after stacking succeeds, so a refused stack leaves
        // the free list as it was and caches nothing.
        const std::uint32_t index = free_.back();
        if (!stack({Cell(index), SIDE, SIDE, SIDE}, 0, 0)) return false;
        free_.pop_back();
        found = slots_.emplace(key, Slot{index, 0}).first;
    }
    found->second.used = frame_;
    const std::uint32_t* from = Cell(found->second.index);
    // The cached cell is packed with stride SIDE; the destination pointer advances by dst.stride
    // per row.
    std::uint32_t* to = dst.pixels + static_cast<std::ptrdiff_t>(y) * dst.stride + x;
    for (int row = 0; row < SIDE; ++row, from += SIDE, to += dst.stride)
        std::memcpy(to, from, SIDE * sizeof(std::uint32_t));
    return true;
}

// The chunks stay allocated, so every cell index goes back on the free list for reuse.
void CellStacks::Clear() {
    slots_.clear();
    free_.clear();
    for (std::uint32_t i = 0; i < chunks_.size() * kChunkCells; ++i) free_.push_back(i);
}

// Grows by one chunk while below KEPT (768 is twelve chunks of 64); once full, evicts every slot
// whose stamp is not the current frame. False only when every cell was used this frame.
bool CellStacks::MakeRoom() {
    if (chunks_.size() * kChunkCells < KEPT) {
        // Every cell is written whole before it is read, so a new chunk needs no clearing.
        chunks_.push_back(std::make_unique_for_overwrite<std::uint32_t[]>(kChunkCells * SIDE * SIDE));
        // The new chunk's first index: the second chunk gives indices 64 to 127.
        const auto first = static_cast<std::uint32_t>((chunks_.size() - 1) * kChunkCells);
        for (std::uint32_t i = 0; i < kChunkCells; ++i) free_.push_back(first + i);
        return true;
    }
    // erase returns the next iterator, so the loop advances only on kept slots.
    for (auto it = slots_.begin(); it != slots_.end();) {
        if (it->second.used == frame_) {
            ++it;
            continue;
        }
        free_.push_back(it->second.index);
        it = slots_.erase(it);
    }
    return !free_.empty();
}

} // namespace corvel
