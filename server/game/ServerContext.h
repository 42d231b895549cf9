#pragma once

// What the server offers to its features, and what a feature is.
//
// Adding a server feature
// -----------------------
// A feature (Chat, Movement, Items, ...) is one class in server/game/, in a
// header and a source file of its own, derived from `Feature`. Its constructor
// takes the `ServerContext&`, keeps it, and registers what the feature does:
//
//     Chat::Chat(ServerContext& ctx) : ctx_(ctx) {
//         ctx.on("saymsg", When::InGame, [this](Session& s, const MessageFields& f) { onSay(s, f); });
//         ctx.every(1000, [this] { forgetOldMutes(); });
//     }
//
// and the server learns of it from one line in server/game/Features.cpp. A
// request is handled only in the state its `When` names; in any other state it
// is dropped before the handler runs, so a handler starts from a session in
// that state. Time-driven work (NPC steps, respawns, regeneration, doors
// closing) subscribes to the one server tick with `every` (or `after` for
// once), never a timer of its own, so the cost grows with what happens, not
// with what exists.
//
// A feature works only through this interface: it reads and changes the world
// state (maps, their items, NPCs and doors, players by slot), sends to one
// session, a map, the whole game or the staff, asks storage to save, and
// calls the few shared world operations (entering the game, changing maps,
// opening doors). It never reaches into another feature; what two features
// share belongs here or in server/rules/, where anything computable lives as
// plain functions tested without sockets or a database. Hooks on `Feature`
// tell a feature about players leaving and connections closing.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "model/Limits.h"
#include "net/wire/MessageFields.h"
#include "server/game/ServerOptions.h"
#include "server/game/Session.h"
#include "server/rules/Random.h"
#include "server/storage/Database.h"
#include "server/world/MapState.h"
#include "server/world/World.h"

namespace corvel::server {

// The state a request needs; in any other state it is dropped unanswered.
enum class When {
    OutOfGame, // not in the game
    FrontEnd,  // not in the game and no password check running
    LoggedIn,  // as FrontEnd, and logged in; before a login it is refused with "You must log in first."
    InGame,    // in the game, even between maps
    OnMap,     // in the game and not between maps
};

using RequestHandler = std::function<void(Session&, const MessageFields&)>;

// Players in the game by player slot; index 0 is unused, free slots are null.
using PlayerSlots = std::array<Session*, LIMIT_PLAYERS + 1>;

class ServerContext {
public:
    virtual ~ServerContext() = default;

    // ---- Registration ----
    // The handler of a request name (letter case does not matter).
    virtual void on(std::string_view request, When when, RequestHandler handler) = 0;
    // Runs `work` from the server tick once `periodMs` have passed since it last ran
    // (0: at every tick).
    virtual void every(std::int64_t periodMs, std::function<void()> work) = 0;
    // Runs `work` once, from the first tick at least `delayMs` from now (respawns,
    // things that vanish). Work that may have become pointless by then checks for itself.
    virtual void after(std::int64_t delayMs, std::function<void()> work) = 0;

    // ---- Time, settings and chance ----
    virtual std::int64_t now() const = 0;
    virtual const ServerOptions& options() const = 0;
    // The one generator every chance of the game draws from (seeded by the options).
    virtual Random& random() = 0;

    // ---- World state ----
    virtual const World& world() const = 0;
    // The world to change: the editors store definitions and maps here (and in storage).
    virtual World& worldToEdit() = 0;
    // The runtime state of a map the world has.
    virtual MapState& mapState(int map) = 0;
    virtual const PlayerSlots& players() const = 0;
    // The player of that name in the game (letter case and blanks around it do not matter).
    virtual Session* findPlayer(std::string_view name) = 0;
    // Whether a player other than `except`, or an NPC, stands on the cell.
    virtual bool cellTaken(const Session* except, int map, int x, int y) const = 0;

    // ---- Shared world operations ----
    // A free player slot, or 0 when the game is full.
    virtual int freePlayerSlot() const = 0;
    // Puts a session holding its character into a free player slot.
    virtual void joinGame(Session& s, int slot) = 0;
    // Moves a player to a cell of a map (its own map too): those it leaves and
    // those it joins see it, and the client is asked to check for the map. The
    // player is between maps until its client answers (Session::mapPending).
    virtual void changeMap(Session& s, int map, int x, int y) = 0;
    // Asks the client to check its current map again, telling no one else: ends the client's
    // wait for a map change that the server refused. The player stays on its map, not
    // between maps.
    virtual void recheckMap(Session& s) = 0;
    // The free cell a player may enter nearest to (x, y) on a map: (x, y) itself when it is
    // one, and (x, y) when the map has none.
    virtual Cell openCellNear(const Session* except, int map, int x, int y) const = 0;
    // Opens the door on a cell of a map, if one is there and closed; it closes by itself.
    virtual void openDoor(int map, int x, int y) = 0;
    // A player's first map is complete and "ingame" went out: every feature hears of it.
    virtual void playerEntered(Session& s) = 0;

    // ---- Sending ----
    virtual void send(Session& s, const std::string& message) = 0;
    virtual void sendToMap(int map, const std::string& message, const Session* except = nullptr) = 0;
    virtual void sendToGame(const std::string& message, const Session* except = nullptr) = 0;
    // To every player whose access level is at least `minAccess`.
    virtual void sendToStaff(const std::string& message, int minAccess) = 0;
    // Closes the connection once what was sent to it has gone out.
    virtual void disconnect(Session& s) = 0;

    void sendAlert(Session& s, std::string_view text, bool thenClose = false);
    void sendChat(Session& s, std::string_view kind, std::string_view text, int color);

    // ---- Work off the event loop ----
    // Runs `job` on the password pool and `done` back on the event loop with its
    // result, if the session is still open by then. Front-end requests of the
    // session wait (When::FrontEnd) while it runs. `release` runs on the event loop
    // when the job has ended, just before `done`, even when the session has closed:
    // what was counted for the job is given back there.
    virtual void runPasswordJob(Session& s, std::function<bool()> job,
                                std::function<void(Session&, bool)> done,
                                std::function<void()> release = {}) = 0;

    // ---- Storage ----
    virtual Database& storage() = 0;
    // Accounts, bans and who is in the game: this world's own, or shared by several worlds.
    virtual AccountStore& accountStore() = 0;
    // Milliseconds of the wall clock (the test clock when one is set): what worlds sharing an
    // account store agree on, unlike now().
    virtual std::int64_t wallMs() const = 0;
    // Saves a player's character now; false (and logged) when it could not.
    virtual bool saveCharacter(const CharacterRow& character) = 0;
};

// A unit of the game. Created once per server (see Features.cpp); lives as long as it.
class Feature {
public:
    virtual ~Feature() = default;
    // A player entered the game: its first map is complete and "ingame" went out.
    virtual void playerEntered(Session&) {}
    // A player is about to leave the game (its connection closes); it still holds its slot.
    virtual void playerLeaving(Session&) {}
    // A connection is closing, after it left the game.
    virtual void connectionClosing(Session&) {}
};

} // namespace corvel::server
