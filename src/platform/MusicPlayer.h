#pragma once

#include <QByteArray>
#include <cstddef>
#include <vector>

#include "model/SoundSettings.h"
#include "platform/Synth.h"

struct _fluid_player_t;

namespace corvel {

// Plays one standard MIDI file at a time, once, in the background. The synth
// and the audio device are made on the first Play(), so a run that never
// plays music never opens either; or the synth is loaded ahead elsewhere
// (AwaitSynth, AdoptSynth) and only the audio device waits for the first
// piece. Without a soundfont or an audio device everything stays silent:
// Play() returns false and nothing is reported.
class MusicPlayer {
public:
    explicit MusicPlayer(MusicOutput output = {});
    ~MusicPlayer();
    MusicPlayer(const MusicPlayer&) = delete;
    MusicPlayer& operator=(const MusicPlayer&) = delete;

    // Replaces what plays by this MIDI file's contents. False (and silence)
    // when the bytes are no MIDI file or there is no way to make sound. While
    // the synth is awaited the piece is kept, and starts from its beginning
    // when the synth arrives (true: it is taken).
    bool Play(const QByteArray& midiFile);
    // Stops the piece and cuts every note off. Harmless when nothing plays.
    void Stop();

    // The volume, 0 to 100, and mute, heard at once, also in a piece that plays.
    void SetVolume(int volume, bool muted);
    int Volume() const { return volume_; }
    bool Muted() const { return muted_; }

    // Releases the synth and the audio output (a file output is then complete);
    // the next Play() makes them again.
    void Close();

    bool Playing() const;
    // Whether the synth and audio device were made (only after a Play()).
    bool Ready() const { return synth_.driver != nullptr; }
    // Changes the output; takes effect when the synth is made next. A synth
    // loaded ahead for the old output is given up.
    void SetOutput(MusicOutput output);
    const MusicOutput& output() const { return output_; }

    // A synth is being loaded for this player (SynthLoader): Play() no longer
    // makes one, it waits for AdoptSynth. False, and nothing changes, when
    // the player already has one or already found it has none.
    bool AwaitSynth();
    // Takes the synth loaded for this player (empty parts: it could not be
    // loaded, silence from now on) and starts the piece that waited for it.
    // A synth nobody waits for any more (after SetOutput or Close) is released.
    void AdoptSynth(SynthParts loaded);
    bool AwaitingSynth() const { return awaiting_; }

private:
    bool EnsureSynth();
    // Deletes the stopped players; only while no audio thread runs.
    void DeleteStoppedPlayers();
    // Ends the audio thread, deletes the stopped players and starts it again.
    void RestartDriver();

    // The audio thread calls every player's timer without a lock, so a player
    // stopped while it runs is kept until that thread has ended; past this many
    // the thread is restarted to let them go.
    static constexpr std::size_t kMaxStoppedPlayers = 16;

    MusicOutput output_;
    bool triedSynth_ = false;
    bool awaiting_ = false;
    QByteArray waiting_; // the piece asked for while the synth is awaited
    SynthParts synth_;
    _fluid_player_t* player_ = nullptr;
    std::vector<_fluid_player_t*> stopped_;
    int volume_ = SoundSettings::DEFAULT_VOLUME;
    bool muted_ = false;
};

} // namespace corvel
