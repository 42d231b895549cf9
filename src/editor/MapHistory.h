#pragma once

#include <cstddef>
#include <deque>

#include "model/Records.h"

// Undo and redo of the map being edited: each step keeps the whole map as it
// was (a few kilobytes), so every kind of change, properties and NPC list
// included, goes back exactly.
namespace corvel {

class MapHistory {
public:
    // The steps kept; the oldest goes first when there are more.
    static constexpr std::size_t STEPS = 200;

    void Clear();
    // A change is about to be made, or was just made, to a map that was `before`.
    // What could be redone is forgotten.
    void Record(const MapRecord& before);
    // Puts `map` back as it was before the last change; false (and nothing
    // changed) when there is nothing to undo.
    bool Undo(MapRecord& map);
    // Makes the last undone change again; false when there is none.
    bool Redo(MapRecord& map);

    bool CanUndo() const { return !undo_.empty(); }
    bool CanRedo() const { return !redo_.empty(); }
    std::size_t UndoSteps() const { return undo_.size(); }

private:
    std::deque<MapRecord> undo_;
    std::deque<MapRecord> redo_;
};

} // namespace corvel
