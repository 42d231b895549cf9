#pragma once

#include <memory>

#include "model/SoundSettings.h"
#include "platform/NotePlayer.h"
#include "platform/SynthLoader.h"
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

    // Reads the soundfont for the music and for the effects on a worker
    // thread, so that the first map's music and the arrival sound do not hold
    // up the first frame of the game. Until a synth arrives, a piece of music
    // asked for waits and then starts, and effects are not heard. A second
    // call does nothing.
    void Preload();
    // Whether what Preload() started has been handed over (also when no
    // Preload() was asked for).
    bool Preloaded() const { return !loader_ || loader_->Finished(); }

    void Play(SoundEffect effect);

    // Where effects go; null puts back the synth. Tests install a recording one.
    void SetEffectOutput(std::unique_ptr<EffectOutput> output);

private:
    Music music_;
    NotePlayer notes_;
    std::unique_ptr<EffectOutput> effects_;
    // Last: ends, and stops handing over, before the players it hands over to.
    std::unique_ptr<SynthLoader> loader_;
};

} // namespace corvel
