#pragma once

#include <memory>

#include "model/SoundSettings.h"
#include "platform/NotePlayer.h"
#include "sound/Music.h"
#include "sound/SoundEffect.h"

namespace corvel {

// Everything the game sounds like: the maps' music and the effects of what
// happens, each at the player's volume for it.
class GameSound {
public:
    explicit GameSound(Music::FolderList musicFolders);

    Music& music() { return music_; }
    NotePlayer& notes() { return notes_; }

    // Volumes and mute, applied at once to what sounds and what will.
    void Apply(const SoundSettings& settings);

    void Play(SoundEffect effect);

    // Where effects go; null puts back the synth. Tests install a recording one.
    void SetEffectOutput(std::unique_ptr<EffectOutput> output);

private:
    Music music_;
    NotePlayer notes_;
    std::unique_ptr<EffectOutput> effects_;
};

} // namespace corvel
