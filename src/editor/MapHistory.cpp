/*
 * Keeps whole-map snapshots on two stacks: Record pushes the map as it was and empties redo, while
 * Undo and Redo swap the live map with the top of the other stack.
 */
#include "editor/MapHistory.h"

#include <utility>

namespace corvel {

void MapHistory::Clear() {
    undo_.clear();
    redo_.clear();
}

void MapHistory::Record(const MapRecord& before) {
    undo_.push_back(before);
    // Example: the 201st step pushes the deque to 201 entries, then the oldest is dropped, leaving
    // 200.
    if (undo_.size() > STEPS) undo_.pop_front();
    redo_.clear();
}

bool MapHistory::Undo(MapRecord& map) {
    if (undo_.empty()) return false;
    redo_.push_back(std::move(map));
    map = std::move(undo_.back());
    undo_.pop_back();
    return true;
}

bool MapHistory::Redo(MapRecord& map) {
    if (redo_.empty()) return false;
    undo_.push_back(std::move(map));
    map = std::move(redo_.back());
    redo_.pop_back();
    return true;
}

} // namespace corvel
