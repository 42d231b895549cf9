#include "render/NameLayout.h"

#include <algorithm>
#include <limits>

#include "platform/FontAtlas.h"

namespace corvel {

namespace {

// What covering costs: a character worst, then another name, then an item.
constexpr int kCoversCharacter = 100;
constexpr int kCoversName = 50;
constexpr int kCoversItem = 5;
constexpr int kNameRise = 20; // a name's top above its character's cell
constexpr int kNameGap = FontAtlas::ADVANCE / 2;

} // namespace

int NameLayout::Boxes::BandOf(int y) {
    // Boxes above or below the view are filed with its first or last band.
    return std::clamp(y >= 0 ? y / kBandHeight : -1, 0, kBands - 1);
}

void NameLayout::Boxes::Add(const ViewBox& box) {
    if (count_ >= kMaxBoxes) return;
    const auto band = static_cast<std::size_t>(BandOf(box.y));
    banded_[band][bandSize_[band]++] = static_cast<std::uint8_t>(count_);
    boxes_[count_++] = box;
    tallest_ = std::max(tallest_, box.h);
}

int NameLayout::Boxes::Count(const ViewBox& near, const ViewBox* skip, int each, int cost, int enough) const {
    // A box overlapping `near` has its top above near's bottom and below near's
    // top less the tallest box's height.
    const int first = BandOf(near.y - tallest_ + 1), last = BandOf(near.y + near.h - 1);
    for (int band = first; band <= last; ++band) {
        const auto& members = banded_[static_cast<std::size_t>(band)];
        for (std::size_t k = 0; k < bandSize_[static_cast<std::size_t>(band)]; ++k) {
            if (cost >= enough) return cost;
            const ViewBox& b = boxes_[members[k]];
            if (b.Overlaps(near) && !(skip && b.x == skip->x && b.y == skip->y)) cost += each;
        }
    }
    return cost;
}

void NameLayout::AddCharacter(int drawnX, int drawnY) {
    characters_.Add({drawnX, drawnY, TILE_SIZE, TILE_SIZE});
}

void NameLayout::AddItem(int x, int y) {
    items_.Add({x, y, TILE_SIZE, TILE_SIZE});
}

ViewBox NameLayout::TextBox(int x, int y, std::size_t length) const {
    // The outline's pixel around the glyphs; the cell's lowest row is left to descenders,
    // so a name in its usual place just touches nothing of the sprite below it.
    return {x - 1, y - 1, static_cast<int>(length) * FontAtlas::ADVANCE + INK_MARGIN, lineHeight_};
}

int NameLayout::Cost(const ViewBox& box, const ViewBox& own, int enough) const {
    // Costs only add up: once a place costs `enough` it has lost, and the rest need not be counted.
    int cost = characters_.Count(box, &own, kCoversCharacter, 0, enough);
    cost = names_.Count(box.Widened(kNameGap), nullptr, kCoversName, cost, enough);
    return items_.Count(box, nullptr, kCoversItem, cost, enough);
}

TextPlace NameLayout::PlaceName(int cellX, int cellY, int drawnY, std::string_view name) {
    // A character whose walking offsets put it off the view has no name on it either.
    if (cellX <= -TILE_SIZE || cellX >= MAP_VIEW_WIDTH || cellY <= -TILE_SIZE || cellY >= MAP_VIEW_HEIGHT)
        return {0, 0, {}, false};
    constexpr std::size_t kFits = (MAP_VIEW_WIDTH - INK_MARGIN) / FontAtlas::ADVANCE;
    if (name.size() > kFits) name = name.substr(0, kFits);
    const int width = static_cast<int>(name.size()) * FontAtlas::ADVANCE;
    const int centred = cellX + TILE_SIZE / 2 - static_cast<int>(name.size()) * 4;
    const int x = std::clamp(centred, 1, MAP_VIEW_WIDTH - width - INK_MARGIN);
    const int above = cellY - kNameRise;
    const int below = drawnY + TILE_SIZE + 1; // the outline's top row just under the sprite
    const int step = lineHeight_;
    const int candidates[] = {above, above - step, below, below + step};
    const ViewBox own{cellX, drawnY, TILE_SIZE, TILE_SIZE};

    int bestY = 0, bestCost = -1;
    for (int y : candidates) {
        const ViewBox box = TextBox(x, y, name.size());
        if (!box.Inside()) continue;
        const int cost = Cost(box, own, bestCost < 0 ? std::numeric_limits<int>::max() : bestCost);
        if (bestCost < 0 || cost < bestCost) bestY = y, bestCost = cost;
        if (cost == 0) break;
    }
    // Nowhere inside at all (the view is smaller than a name and a character): keep it on the view.
    if (bestCost < 0) bestY = std::clamp(above, 1, MAP_VIEW_HEIGHT - lineHeight_ - INK_MARGIN);
    names_.Add(TextBox(x, bestY, name.size()));
    return {x, bestY, name, true};
}

TextPlace NameLayout::PlaceMapName(std::string_view name, int topY, int bottomY) {
    constexpr std::size_t kFits = MAP_VIEW_WIDTH / FontAtlas::ADVANCE;
    if (name.size() > kFits) name = name.substr(0, kFits);
    const int x = std::max(0, MAP_VIEW_WIDTH / 2 - static_cast<int>(name.size() / 2) * FontAtlas::ADVANCE);
    for (int y : {topY, bottomY}) {
        constexpr ViewBox kNoOwner{-4 * TILE_SIZE, -4 * TILE_SIZE, 0, 0};
        // Items may lie under it, as they always could; characters and names may not.
        if (Cost(TextBox(x, y, name.size()), kNoOwner, kCoversName) < kCoversName) return {x, y, name, true};
    }
    return {x, topY, name, false};
}

} // namespace corvel
