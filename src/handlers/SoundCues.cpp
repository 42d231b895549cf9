/*
 * Implements EffectCues, which sees each dispatched message through the dispatcher's watch and
 * picks a sound by comparing the message with the client state from before its handler ran. CueFor
 * reads the same fields with the same range checks as the handlers, so a message they would ignore
 * stays silent. Its members carry state across messages: the map the last check named against the
 * map last shown, whether door listing follows a finished map, and whether a death line came
 * before the next arrival.
 */
#include "handlers/SoundCues.h"

#include "game/GameWindow.h"
#include "handlers/FieldReading.h"
#include "shell/Client.h"

namespace corvel {

namespace {

bool StartsWith(std::string_view text, std::string_view start) {
    // substr stops at the text's end, so a text shorter than the prefix simply compares unequal.
    return text.substr(0, start.size()) == start;
}
bool EndsWith(std::string_view text, std::string_view end) {
    // The size check comes first because text.size() − end.size() would wrap around for a shorter
    // text.
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// Another player in the game on the own player's map.
bool OtherPlayerHere(const ClientState& s, long slot) {
    const PlayerRecord* own = s.Own();
    const PlayerRecord* p = s.Player(slot);
    // Own and Player give null outside the table, and SlotInUse tells an occupied slot from an
    // empty one by its name.
    return own != nullptr && p != nullptr && slot != s.OwnSlot && s.SlotInUse(slot) && p->Map == own->Map;
}

bool NpcHere(const ClientState& s, long slot) {
    const MapNpcRecord* npc = s.MapNpcs.find(slot);
    // A Num of 0 marks an empty NPC slot.
    return npc != nullptr && npc->Num > 0;
}

} // namespace

std::optional<SoundEffect> EffectCues::ChatCue(std::string_view text) {
    // The server's own words to the player; a line another player wrote
    // reaches the player quoted after that player's name, never like these.
    if (StartsWith(text, "You picked up ")) return SoundEffect::PickUp;
    if (StartsWith(text, "You miss ") || EndsWith(text, " misses you.")) return SoundEffect::Miss;
    if (StartsWith(text, "You cast ") ||
        (text.find(" casts ") != std::string_view::npos && EndsWith(text, " on you.")))
        return SoundEffect::SpellCast;
    if (StartsWith(text, "You have been killed by ")) {
        // Marks the death so that the next mapdone, which places the player where they wake, plays
        // no arrival sound on top of it.
        died_ = true;
        return SoundEffect::Death;
    }
    return std::nullopt;
}

std::optional<SoundEffect> EffectCues::CueFor(const ClientState& before, std::string_view name,
                                              const MessageFields& f) {
    const bool doorListing = listingDoors_;
    // Every message clears the listing flag, and only a valid mapkey sets it again. A run of door
    // reports right after mapdone stays silent, and any other message ends the run.
    listingDoors_ = false;

    if (name == "playermsg") {
        if (!fields::Present(f, 1)) return std::nullopt;
        return ChatCue(f[1]);
    }
    if (name == "attack") {
        // Another player on the own map strikes (the own strike sounds when it is made).
        const auto slot = fields::InRange<long>(f, 1, PlayerTable::first(), PlayerTable::last());
        if (!slot || !OtherPlayerHere(before, *slot)) return std::nullopt;
        return SoundEffect::Swing;
    }
    if (name == "npcattack") {
        const auto slot = fields::InRange<long>(f, 1, MapNpcTable::first(), MapNpcTable::last());
        if (!slot || !NpcHere(before, *slot)) return std::nullopt;
        return SoundEffect::Swing;
    }
    if (name == "npcdead") {
        // Emptying a slot that holds no NPC is the server tidying up, not a death.
        const auto slot = fields::InRange<long>(f, 1, MapNpcTable::first(), MapNpcTable::last());
        if (!slot || !NpcHere(before, *slot)) return std::nullopt;
        return SoundEffect::NpcFalls;
    }
    if (name == "playerhp") {
        const PlayerRecord* own = before.Own();
        const auto maximum = fields::Value<std::int32_t>(f, 1);
        const auto current = fields::Value<std::int32_t>(f, 2);
        // Only a drop below the HP stored before the message sounds: stored 40 and a new value of
        // 35 gives Hurt, while 40 or 45 gives nothing.
        if (!own || !maximum || !current || *current >= own->HP) return std::nullopt;
        return SoundEffect::Hurt;
    }
    if (name == "mapkey") {
        const auto x = fields::Column(f, 1);
        const auto y = fields::Row(f, 2);
        const auto open = fields::Value<std::uint8_t>(f, 3);
        if (!x || !y || !open) return std::nullopt;
        if (doorListing) {
            listingDoors_ = true;
            return std::nullopt;
        }
        // Only a door that was closed and is now reported open sounds, so repeated open reports
        // stay silent.
        if (*open == 0 || before.DoorState.get(*x, *y) != 0) return std::nullopt;
        return SoundEffect::DoorOpens;
    }
    if (name == "checkformap") {
        // An out-of-range map number leaves awaitedMap_ unchanged.
        if (const auto map = fields::InRange<long>(f, 1, 1, LIMIT_MAPS)) awaitedMap_ = *map;
        return std::nullopt;
    }
    if (name == "mapdone") {
        listingDoors_ = true;
        // E.g. awaited 3 and shown 3 is the same map reloaded, so no arrival plays; awaited 4 and
        // shown 3 plays Arrival unless a death line came first.
        const bool moved = awaitedMap_ != shownMap_;
        shownMap_ = awaitedMap_;
        const bool died = died_;
        died_ = false;
        if (!moved || died) return std::nullopt;
        return SoundEffect::Arrival;
    }
    return std::nullopt;
}

void RegisterSoundCues(Client& client) {
    client.dispatcher().setWatch(
        [c = &client, cues = EffectCues{}](std::string_view name, const MessageFields& fields) mutable {
            if (const auto effect = cues.CueFor(c->state(), name, fields))
                c->gameWindow().sound().Play(*effect);
        });
}

} // namespace corvel
