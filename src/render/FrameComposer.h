#pragma once

#include <cstdint>
#include <string_view>

#include "model/ClientState.h"
#include "render/FramePlan.h"
#include "render/Sky.h"

// How a pass of the game loop draws, with `now` from the loop's clock:
//
//     if (display.SurfacesLost()) display.RestoreSurfaces();
//     const bool changed = composer.Compose(display, state, FrameContext::FromState(state, now, animPhase));
//     ExpireAttackPoses(state, now);
//     if (changed) mapView.Present(); // mapView.SetSource(&display.BackBuffer()) was called once
//
// A frame is planned first (PlanFrame) and drawn from its plan. A pass whose
// plan equals that of the frame on the back buffer draws nothing and shows
// nothing: the view already shows that very frame. Nothing of a frame may be
// drawn outside its plan, or an unchanged plan would hide the change; a new
// layer adds steps to the plan, and anything that moves with time puts what
// it looks like at `now` into the plan (as the walking frames and the rain do).
namespace corvel {

class Display;

// What a frame needs beyond the client state.
struct FrameContext {
    std::int64_t now = 0;       // current tick (milliseconds, the loop's clock)
    int animPhase = 0;          // 0 shows mask cells, otherwise animation cells where a tile has one
    std::string_view typedLine; // the chat line being typed (Windows-1252), drawn at the bottom
    bool editorLetters = false; // the map editor's attribute letters
    bool typedLineFull = false; // the chat line refused a character: drawn in yellow
    Sky sky;                    // night and weather over the map; clear draws nothing
    // While the map editor is open: its grid, hidden layers and marked regions.
    const EditorView* editorView = nullptr;

    // The usual context: typed line, editor letters and view, and sky as the state has them.
    static FrameContext FromState(const ClientState& state, std::int64_t now, int animPhase) {
        return {now,
                animPhase,
                state.TypedLine,
                state.MapEditing,
                state.TypedLineFull,
                SkyOver(state),
                state.MapEditing ? &state.MapEditorView : nullptr};
    }
};

// Plans the whole map view, bottom to top:
// ground, animation or mask, items, NPCs, players (ascending slot), fringe,
// the sky (night, rain, snow, lightning; see Sky.h), player names, editor
// letters, the editor's grid and marked regions, typed line (its end, when it
// is wider than the view), map name. A layer the editor hides is left out.
// Names and the map name are placed by NameLayout so that they never cover a
// character nor leave the view. Reads the state only; anything out of range
// (slots, numbers beyond the sheets, coordinates off the map, directions
// outside 0..3) draws nothing. The display lends its font's line height and
// tells which cells its sheets hold.
void PlanFrame(FramePlan& plan, const Display& display, const ClientState& state,
               const FrameContext& context);

// Plans the frame and draws it on the display's back buffer, whatever was there.
void ComposeFrame(Display& display, const ClientState& state, const FrameContext& context);

// The game loop's drawing: keeps the plan of the frame it drew last, and
// draws a new frame only when the plan differs, or when the back buffer was
// drawn on, reloaded or released since (Display::Revision).
class FrameComposer {
public:
    // True when a new frame was drawn: it then needs presenting.
    bool Compose(Display& display, const ClientState& state, const FrameContext& context);
    // The next Compose draws, whatever its plan.
    void Forget();

private:
    FramePlan shown_;
    FramePlan next_;
    const Display* display_ = nullptr;
    std::uint64_t revision_ = 0;
};

// Ends the attack pose of every character a frame draws once a second has
// passed since its attack. The game loop calls it right after composing
// with the same tick; the frame just drawn already showed the pose's last picture.
void ExpireAttackPoses(ClientState& state, std::int64_t now);

// The selection a frame draws: players in use on the own player's map, NPC slots holding an NPC.
bool PlayerIsDrawn(const ClientState& state, long slot);
bool MapNpcIsDrawn(const ClientState& state, long slot);

} // namespace corvel
