#pragma once

#include <optional>
#include <string_view>

#include "model/ClientState.h"
#include "net/wire/MessageFields.h"
#include "sound/SoundEffect.h"

namespace corvel {

class Client;

// Decides which sound a received message makes. It hears every message just
// before its handler runs, so it compares the message with what the client
// knew until then: a lower hit point count is a blow landing, a closed door
// reported open is a door opening. What only the server's words tell (a miss,
// a pickup, a spell, a death) it reads from the lines the server sends the
// player. A message its handler would ignore makes no sound.
class EffectCues {
public:
    // `name` lower-cased; `before` the client state the message finds.
    std::optional<SoundEffect> CueFor(const ClientState& before, std::string_view name,
                                      const MessageFields& f);

private:
    std::optional<SoundEffect> ChatCue(std::string_view text);

    long awaitedMap_ = 0; // the map the last "checkformap" named
    long shownMap_ = 0;   // the map the last "mapdone" showed
    // The server lists a map's open doors right after "mapdone"; they open no door.
    bool listingDoors_ = false;
    // The death toll covers the arrival at the place the player wakes.
    bool died_ = false;
};

// Shows the cues every message the client's dispatcher handles, just before
// its handler runs, and plays what they call for in the game window.
void RegisterSoundCues(Client& client);

} // namespace corvel
