#pragma once

#include <cstdint>
#include <string_view>

#include "model/ClientState.h"
#include "render/Sky.h"

// How a pass of the game loop draws, with `now` from the loop's clock:
//
//     if (display.SurfacesLost()) display.RestoreSurfaces();
//     ComposeFrame(display, state, FrameContext::FromState(state, now, animPhase));
//     ExpireAttackPoses(state, now);
//     mapView.Present(); // mapView.SetSource(&display.BackBuffer()) was called once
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

// Composes the whole map view on the display's back buffer, bottom to top:
// ground, animation or mask, items, NPCs, players (ascending slot), fringe,
// the sky (night, rain, snow, lightning; see Sky.h), player names, editor
// letters, the editor's grid and marked regions, typed line (its end, when it
// is wider than the view), map name. A layer the editor hides is left out.
// Names and the map name are placed by NameLayout so that they never cover a
// character nor leave the view. Reads the state only; anything out of range
// (slots, numbers beyond the sheets, coordinates off the map, directions
// outside 0..3) draws nothing.
void ComposeFrame(Display& display, const ClientState& state, const FrameContext& context);

// Ends the attack pose of every character a frame draws once a second has
// passed since its attack. The game loop calls it right after ComposeFrame
// with the same tick; the frame just drawn already showed the pose's last picture.
void ExpireAttackPoses(ClientState& state, std::int64_t now);

// The selection a frame draws: players in use on the own player's map, NPC slots holding an NPC.
bool PlayerIsDrawn(const ClientState& state, long slot);
bool MapNpcIsDrawn(const ClientState& state, long slot);

} // namespace corvel
