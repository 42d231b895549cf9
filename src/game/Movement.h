#pragma once

namespace corvel {

class Client;

// Walking the own character. Collision is decided here, so the server only
// sees steps the client considered possible; the server's own position
// messages correct the character at any time.

// A key (its virtual key code, see platform/Keyboard.h) went down (isDown) or up. Arrows, Shift and Control
// set and clear the held flags (an arrow clears the other three: the last one pressed wins); Enter going down
// asks to pick up. Ignored while a map is awaited.
void UpdateKeyFlags(Client& client, bool isDown, int keyCode);

// Whether an arrow key is held.
bool WantsToMove(const Client& client);

// Turns the own character towards the held arrow and decides whether a step
// may start: not while a step is being drawn or for a second after a cast,
// not off the map (an edge with a neighbouring map asks for that map), not
// onto a blocked tile, a closed key door, a player on this map or an NPC.
// Sends "playerdir" when a refused step turned the character.
bool MoveAllowed(Client& client);

// Once a pass: starts a step when an arrow is held and the step is allowed,
// walking or, with Shift, running. A step onto a warp tile waits for the map
// the warp leads to.
void TryMove(Client& client);

} // namespace corvel
