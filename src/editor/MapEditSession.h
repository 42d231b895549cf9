#pragma once

#include <optional>
#include <utility>

#include "editor/MapEditorState.h"
#include "editor/MapHistory.h"
#include "model/EditorView.h"
#include "model/Records.h"

// One opening of the map editor, apart from its widgets: what presses, drags
// and releases over the map do with the chosen tool, the history of changes
// for undo and redo, the region marked for copying and the clipboard. A
// stroke (press, drag, release) is one step of the history, whatever it
// crossed; so is a fill, a paste, a cleared layer or a confirmed dialog.
namespace corvel {

// What a press, move or release changed.
struct MapEditOutcome {
    bool map = false;    // the map record
    bool choice = false; // the chosen tile, layer or tool (the picker)
};

class MapEditSession {
public:
    MapEditSession(MapEditorState& editor, EditorView& view) : editor_(editor), view_(view) {}

    // The editor opens on a map: no history, nothing marked.
    void Start();

    // A press over the map view at map pixel (x, y) with one button (the
    // editor's mask: 1 left, 2 right). With `shift` held, the paint and fill
    // tools fill the rectangle the drag spans.
    MapEditOutcome Press(MapRecord& map, int button, double x, double y, bool shift);
    // The pointer moved with `buttons` held (0: it only hovers).
    MapEditOutcome Move(MapRecord& map, int buttons, double x, double y);
    // The button was let go: the stroke becomes one step of the history.
    void Release(const MapRecord& map);

    // A change made at once by a button or a dialog (clearing, properties).
    void Changed(const MapRecord& before, const MapRecord& after);

    bool Undo(MapRecord& map);
    bool Redo(MapRecord& map);
    bool CanUndo() const;
    bool CanRedo() const { return history_.CanRedo(); }

    // The marked region into the clipboard; false when nothing is marked.
    bool Copy(const MapRecord& map);
    bool CanCopy() const { return view_.marked.has_value(); }
    // The next press puts the clipboard down (its outline follows the pointer).
    bool StartPasting();
    bool CanPaste() const { return !editor_.clipboard.empty(); }
    // Another tool: what the last one showed on the map goes.
    void ChooseTool(MapTool tool);

    // The cell under the pointer, when it is over the map.
    std::optional<std::pair<int, int>> Hovered() const { return hovered_; }
    const MapHistory& history() const { return history_; }

private:
    // The stroke under way ends; it is one step if it changed anything.
    void EndStroke(const MapRecord& map);
    void BeginStroke(const MapRecord& map);

    MapEditorState& editor_;
    EditorView& view_;
    MapHistory history_;
    std::optional<MapRecord> strokeStart_;
    int strokeButton_ = 0;
    // A rectangle fill or a marking under way: the cell it started from.
    std::optional<std::pair<int, int>> anchor_;
    bool rectangle_ = false;
    std::optional<std::pair<int, int>> hovered_;
};

} // namespace corvel
