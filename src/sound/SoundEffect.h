#pragma once

#include <span>

#include "platform/NotePlayer.h"

namespace corvel {

// What the player hears happen. Each is a few notes of the General MIDI
// soundfont the music plays with, so the game needs no sound files.
enum class SoundEffect {
    Swing,     // a player or an NPC on the map strikes out, the own player too
    Hurt,      // a blow lands on the own player
    Miss,      // a blow of or against the own player misses
    NpcFalls,  // an NPC on the map dies
    PickUp,    // the own player picks something up
    DoorOpens, // a door on the map opens
    SpellCast, // the own player casts a spell, or someone casts one on them
    Arrival,   // the own player arrives on another map
    Death,     // the own player is killed
};
inline constexpr int SOUND_EFFECT_COUNT = 9;

// The notes an effect is made of.
std::span<const EffectNote> NotesOf(SoundEffect effect);

// Where sound effects go: the synth in the game, a recording stand-in in tests.
class EffectOutput {
public:
    virtual ~EffectOutput() = default;
    virtual void Play(SoundEffect effect) = 0;
};

} // namespace corvel
