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
// plays music never opens either. Without a soundfont or an audio device
// everything stays silent: Play() returns false and nothing is reported.
class MusicPlayer {
public:
    explicit MusicPlayer(MusicOutput output = {});
    ~MusicPlayer();
    MusicPlayer(const MusicPlayer&) = delete;
    MusicPlayer& operator=(const MusicPlayer&) = delete;

    // Replaces what plays by this MIDI file's contents. False (and silence)
    // when the bytes are no MIDI file or there is no way to make sound.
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
    // Changes the output; takes effect when the synth is made next.
    void SetOutput(MusicOutput output);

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
    SynthParts synth_;
    _fluid_player_t* player_ = nullptr;
    std::vector<_fluid_player_t*> stopped_;
    int volume_ = SoundSettings::DEFAULT_VOLUME;
    bool muted_ = false;
};

} // namespace corvel
