/*
 * Turns arrow, Shift, Control and Enter keys into held flags on the client state, and on each pass
 * uses those flags to start a step of the own character. UpdateKeyFlags writes the flags. TryMove
 * reads them through WantsToMove and MoveAllowed, which sets the facing, checks the target cell
 * with CellBlocked and may ask the server for a neighbouring map. TryMove then sends the move,
 * puts the record on the new cell and starts the sprite slide with StartSlide. AwaitingMap is
 * shared by all of them: it is set when a map is requested or a warp tile is entered, and while it
 * is set no key is handled and no step starts.
 */
#include "game/Movement.h"

#include "game/GameActions.h"
#include "game/Walking.h"
#include "net/GameSenders.h"
#include "platform/Keyboard.h"
#include "shell/Client.h"

namespace corvel {

namespace {

// After a cast the character stands still this long.
constexpr std::int64_t kCastLockMs = 1000;

// A direction's held flag as a member pointer, the cell offset of one step, and the MapRecord
// member holding the number of the map beyond that edge. TryMove indexes kStepRules by the
// character's direction code, so each entry must sit at the index equal to its own direction code.
struct StepRule {
    Direction dir;
    bool ClientState::*held;
    int dx, dy;
    std::int16_t MapRecord::*neighbour;
};

// In the order the held flags are tested.
constexpr StepRule kStepRules[] = {
    {Direction::Up, &ClientState::KeyUpHeld, 0, -1, &MapRecord::Up},
    {Direction::Down, &ClientState::KeyDownHeld, 0, 1, &MapRecord::Down},
    {Direction::Left, &ClientState::KeyLeftHeld, -1, 0, &MapRecord::Left},
    {Direction::Right, &ClientState::KeyRightHeld, 1, 0, &MapRecord::Right},
};

// Gives the held flag for an arrow key. Any other key gives nullptr, which is how the callers tell
// arrows from other keys.
bool* ArrowFlag(ClientState& s, int keyCode) {
    switch (keyCode) {
    case KEY_UP:
        return &s.KeyUpHeld;
    case KEY_DOWN:
        return &s.KeyDownHeld;
    case KEY_LEFT:
        return &s.KeyLeftHeld;
    case KEY_RIGHT:
        return &s.KeyRightHeld;
    default:
        return nullptr;
    }
}

// The caller must keep x and y on the grid, because Tile.at and DoorState.get are used with them
// unchecked. A Key tile blocks only while its door state is 0. Only players in a used slot on the
// own character's map block the cell. Only NPC entries with a positive Num block it.
bool CellBlocked(const ClientState& s, const PlayerRecord& own, int x, int y) {
    const TileRecord& tile = s.CurrentMap.Tile.at(x, y);
    if (tile.Type == static_cast<std::uint8_t>(TileAttribute::Blocked)) return true;
    if (tile.Type == static_cast<std::uint8_t>(TileAttribute::Key) && s.DoorState.get(x, y) == 0) return true;
    for (long i = PlayerTable::first(); i <= PlayerTable::last(); ++i) {
        const PlayerRecord& p = s.Players[i];
        if (s.SlotInUse(i) && p.Map == own.Map && p.X == x && p.Y == y) return true;
    }
    for (const MapNpcRecord& npc : s.MapNpcs)
        if (npc.Num > 0 && npc.X == x && npc.Y == y) return true;
    return false;
}

} // namespace

void UpdateKeyFlags(Client& client, bool isDown, int keyCode) {
    ClientState& s = client.state();
    if (s.AwaitingMap) return;
    bool* arrow = ArrowFlag(s, keyCode);
    if (isDown) {
        if (keyCode == KEY_ENTER) {
            TryPickUp(client);
        } else if (keyCode == KEY_SHIFT) {
            s.ShiftHeld = true;
        } else if (keyCode == KEY_CONTROL) {
            s.ControlHeld = true;
        } else if (arrow) {
            // Clearing all four flags before setting one keeps at most one arrow flag set through
            // presses. For example, hold Up and then press Left: only Left is set. Releasing Up
            // afterwards clears a flag that is already false, so Left keeps walking.
            s.KeyUpHeld = s.KeyDownHeld = s.KeyLeftHeld = s.KeyRightHeld = false;
            *arrow = true;
        }
        // A key-down ends here, so it never reaches the release branch below.
        return;
    }
    if (keyCode == KEY_SHIFT)
        s.ShiftHeld = false;
    else if (keyCode == KEY_CONTROL)
        s.ControlHeld = false;
    else if (arrow)
        *arrow = false;
}

bool WantsToMove(const Client& client) {
    const ClientState& s = client.state();
    return s.KeyUpHeld || s.KeyDownHeld || s.KeyLeftHeld || s.KeyRightHeld;
}

bool MoveAllowed(Client& client) {
    ClientState& s = client.state();
    PlayerRecord* own = s.Own();
    // Any nonzero Moving means a slide is still being drawn. No new step starts until
    // AdvanceOffsets brings the offsets to 0 and sets the character to standing.
    if (!own || own->Moving != 0) return false;
    // With AttackTick 5000, steps are refused up to NowMs 6000 inclusive. At 6001 the lock is
    // cleared and the step check goes on in the same call.
    if (own->CastLock == 1) {
        if (client.clock().NowMs() <= own->AttackTick + kCastLockMs) return false;
        own->CastLock = 0;
    }
    // Kept so that a refused step tells the server about a turn only when the facing actually
    // changed.
    const std::uint8_t oldDir = own->Dir;
    // Only the first held flag in table order is acted on, because every branch below returns. The
    // final return true is reached only when no flag is held, and TryMove rules that case out
    // beforehand.
    for (const StepRule& rule : kStepRules) {
        if (!(s.*rule.held)) continue;
        own->Dir = static_cast<std::uint8_t>(rule.dir);
        const int x = own->X + rule.dx;
        const int y = own->Y + rule.dy;
        if (!TileGrid::contains(x, y)) {
            // Leaving the grid is always refused. Only an edge with a neighbour number above 0
            // sends the request and sets AwaitingMap, which then blocks keys and steps until the
            // map arrives. The new facing is not sent on this path.
            if (s.CurrentMap.*rule.neighbour > 0) {
                SendRequestNewMap(client);
                s.AwaitingMap = true;
            }
            return false;
        }
        if (CellBlocked(s, *own, x, y)) {
            if (own->Dir != oldDir) SendPlayerDir(client);
            return false;
        }
        return true;
    }
    return true;
}

void TryMove(Client& client) {
    ClientState& s = client.state();
    // Short-circuiting means MoveAllowed, which can turn the character or request a map, runs only
    // when no map is awaited and an arrow is held.
    if (s.AwaitingMap || !WantsToMove(client) || !MoveAllowed(client)) return;
    PlayerRecord* own = s.Own();
    if (!own) return;
    // Running takes stamina; the server takes a run without any as a walk, so it is drawn as one.
    // Stamina never heard of (no maximum yet) does not stop a run.
    const bool run = s.ShiftHeld && (own->MaxSP <= 0 || own->SP > 0);
    const auto moving = static_cast<std::uint8_t>(run ? MovingState::Running : MovingState::Walking);
    const std::uint8_t dir = own->Dir;
    own->Moving = moving;
    SendPlayerMove(client);
    // Sending lets messages in. One may have moved or turned the character;
    // the step then starts from where it stands now, so it still ends.
    const StepRule& rule = kStepRules[dir];
    const int x = own->X + rule.dx;
    const int y = own->Y + rule.dy;
    // If the character was placed at an edge during sending, the recomputed cell can fall off the
    // grid. The move has then been sent, but no local step is drawn.
    if (!TileGrid::contains(x, y)) return;
    // Written again because a turn handled during sending goes through ApplyTurn, which resets
    // Moving to 0 and would otherwise leave the new cell without a slide state.
    own->Dir = dir;
    own->Moving = moving;
    own->X = static_cast<std::uint8_t>(x);
    own->Y = static_cast<std::uint8_t>(y);
    // The sprite starts a full tile back on the old cell, and AdvancePlayerStep closes the gap
    // over the following passes.
    StartSlide(dir, own->XOffset, own->YOffset);
    // Stepping onto a warp tile stops further keys and steps until the new map arrives.
    if (s.CurrentMap.Tile.at(x, y).Type == static_cast<std::uint8_t>(TileAttribute::Warp))
        s.AwaitingMap = true;
}

} // namespace corvel
