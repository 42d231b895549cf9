/*
 * Turns presses, drags and releases over the map view into edits of a MapRecord according to the
 * tool in editor_, and keeps the undo history for them. A stroke opens when BeginStroke copies the
 * map into strokeStart_, and closes in EndStroke, which records that copy as one history step only
 * when the map now differs from it. Press, Undo and Redo close any stroke left open before doing
 * their own work, so an unfinished stroke still becomes one step. anchor_ and rectangle_ follow a
 * shift-rectangle fill or a marking while it is dragged, and view_ holds the marked region and the
 * outline drawn over the map.
 */
#include "editor/MapEditSession.h"

#include <cmath>

#include "editor/MapPainting.h"
#include "editor/MapTools.h"

namespace corvel {

namespace {

// floor rather than truncation keeps points left of or above the map off it: x of -5 gives a
// negative column, not column 0.
std::optional<std::pair<int, int>> CellAt(double x, double y) {
    const int cx = static_cast<int>(std::floor(x / TILE_SIZE));
    const int cy = static_cast<int>(std::floor(y / TILE_SIZE));
    if (!TileGrid::contains(cx, cy)) return std::nullopt;
    return std::pair{cx, cy};
}

// Exactly one of the two buttons; both held at once (mask 3) or none places nothing.
bool Placing(int buttons) {
    return buttons == LEFT_BUTTON || buttons == RIGHT_BUTTON;
}

} // namespace

// The tool and the clipboard in editor_ are left as they were.
void MapEditSession::Start() {
    history_.Clear();
    strokeStart_.reset();
    anchor_.reset();
    rectangle_ = false;
    hovered_.reset();
    view_.marked.reset();
    view_.outline.reset();
}

// Only the first call of a stroke takes the copy, so the step undoes back to the map as the stroke
// found it, however many cells a drag paints.
void MapEditSession::BeginStroke(const MapRecord& map) {
    if (!strokeStart_) strokeStart_ = map;
}

void MapEditSession::EndStroke(const MapRecord& map) {
    if (strokeStart_ && !(*strokeStart_ == map)) history_.Record(*strokeStart_);
    strokeStart_.reset();
    strokeButton_ = 0;
    anchor_.reset();
    rectangle_ = false;
    // The paste outline stays, because it follows the pointer until another tool is chosen.
    if (editor_.tool != MapTool::Paste) view_.outline.reset();
}

MapEditOutcome MapEditSession::Press(MapRecord& map, int button, double x, double y, bool shift) {
    // A stroke whose release never came (the pointer left the window) ends here.
    EndStroke(map);
    const auto cell = CellAt(x, y);
    hovered_ = cell;
    // Off the map or with no single button, nothing changes and no stroke begins.
    if (!cell || !Placing(button)) return {};
    const auto [cx, cy] = *cell;
    MapEditOutcome out;
    switch (editor_.tool) {
    case MapTool::Paint:
    case MapTool::Fill:
        BeginStroke(map);
        // Kept so that a rectangle drag only goes on while the same button stays held.
        strokeButton_ = button;
        if (shift) {
            rectangle_ = true;
            anchor_ = cell;
            view_.outline = CellRect{cx, cy, cx, cy};
            out.map = FillRect(editor_, map, button, *view_.outline);
        } else if (editor_.tool == MapTool::Fill) {
            out.map = FloodFill(editor_, map, button, cx, cy);
        } else {
            out.map = PaintCell(editor_, map, button, cx, cy);
        }
        return out;
    case MapTool::Pick:
        if (button != LEFT_BUTTON) return {};
        out.choice = PickAt(editor_, map, cx, cy);
        // A successful pick switches to Paint, so the next press puts the picked tile down.
        if (out.choice) editor_.tool = MapTool::Paint;
        return out;
    case MapTool::Select:
        if (button == RIGHT_BUTTON) {
            view_.marked.reset();
            return out;
        }
        anchor_ = cell;
        view_.marked = CellRect{cx, cy, cx, cy};
        return out;
    case MapTool::Paste:
        if (button == RIGHT_BUTTON) {
            // Right-click leaves pasting; choice is true so the panel marks the Paint option
            // again.
            ChooseTool(MapTool::Paint);
            out.choice = true;
            return out;
        }
        // A paste is a whole stroke in one press: begun, done and recorded at once.
        BeginStroke(map);
        out.map = PasteRegion(map, editor_.clipboard, cx, cy);
        EndStroke(map);
        return out;
    }
    return out;
}

MapEditOutcome MapEditSession::Move(MapRecord& map, int buttons, double x, double y) {
    const auto cell = CellAt(x, y);
    hovered_ = cell;
    MapEditOutcome out;
    if (editor_.tool == MapTool::Paste) {
        // Off the map the outline is hidden rather than left at the last cell.
        view_.outline = cell ? PasteFootprint(editor_.clipboard, cell->first, cell->second) : std::nullopt;
        return out;
    }
    if (!cell) return out;
    const auto [cx, cy] = *cell;
    if (editor_.tool == MapTool::Select) {
        if (anchor_ && buttons == LEFT_BUTTON)
            view_.marked = CellRect::Spanning(anchor_->first, anchor_->second, cx, cy);
        return out;
    }
    if (rectangle_ && strokeStart_) {
        // Another set of buttons held during the rectangle drag changes nothing.
        if (buttons != strokeButton_) return out;
        // The rectangle is drawn afresh from the map as the stroke found it.
        const CellRect r = CellRect::Spanning(anchor_->first, anchor_->second, cx, cy);
        if (view_.outline && *view_.outline == r) return out;
        // Restoring first lets a shrinking rectangle give cells back: anchor (2,2) dragged to
        // (5,5) and back to (3,3) restores the map, then fills only columns and rows 2 to 3.
        map = *strokeStart_;
        view_.outline = r;
        FillRect(editor_, map, buttons, r);
        out.map = true;
        return out;
    }
    // Dragging paints every cell it crosses, also when the press was off the map.
    if (editor_.tool != MapTool::Paint || !Placing(buttons)) return out;
    // A drag that starts on or re-enters the map opens the stroke at its first painted cell.
    BeginStroke(map);
    out.map = PaintCell(editor_, map, buttons, cx, cy);
    return out;
}

void MapEditSession::Release(const MapRecord& map) {
    EndStroke(map);
}

void MapEditSession::Changed(const MapRecord& before, const MapRecord& after) {
    // An unchanged map adds no step, so declined or empty changes leave undo as it was.
    if (!(before == after)) history_.Record(before);
}

bool MapEditSession::CanUndo() const {
    // An open stroke counts, because Undo first closes it into a step.
    return history_.CanUndo() || strokeStart_.has_value();
}

bool MapEditSession::Undo(MapRecord& map) {
    EndStroke(map);
    return history_.Undo(map);
}

bool MapEditSession::Redo(MapRecord& map) {
    EndStroke(map);
    return history_.Redo(map);
}

bool MapEditSession::Copy(const MapRecord& map) {
    if (!view_.marked) return false;
    MapClipboard clip = CopyRegion(map, *view_.marked);
    // When the copied region gives an empty clipboard, the earlier clipboard stays.
    if (clip.empty()) return false;
    editor_.clipboard = std::move(clip);
    return true;
}

bool MapEditSession::StartPasting() {
    if (editor_.clipboard.empty()) return false;
    ChooseTool(MapTool::Paste);
    // The outline shows at once when the pointer is already over the map, without waiting for a
    // move.
    if (hovered_) view_.outline = PasteFootprint(editor_.clipboard, hovered_->first, hovered_->second);
    return true;
}

// Clearing anchor_ and rectangle_ stops a drag under way from extending; the stroke's copy stays
// until the release records it.
void MapEditSession::ChooseTool(MapTool tool) {
    editor_.tool = tool;
    view_.outline.reset();
    anchor_.reset();
    rectangle_ = false;
}

} // namespace corvel
