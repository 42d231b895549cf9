#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <vector>

// FluidSynth's opaque types, so users of the player need not see its headers.
struct _fluid_hashtable_t;
struct _fluid_synth_t;
struct _fluid_audio_driver_t;
struct _fluid_player_t;

namespace corvel {

// Where the synthesised music goes.
struct MusicOutput {
    // General MIDI soundfonts, the first one that exists is used.
    QStringList soundFonts = {QStringLiteral("/usr/share/sounds/sf2/TimGM6mb.sf2"),
                              QStringLiteral("/usr/share/sounds/sf2/FluidR3_GM.sf2"),
                              QStringLiteral("/usr/share/sounds/sf2/default-GM.sf2"),
                              QStringLiteral("/usr/share/sounds/sf2/default.sf2")};
    // FluidSynth audio driver name; empty for its default (the sound server or ALSA).
    QString audioDriver;
    // Output file and its type ("raw", "wav", ... or "auto" by its extension) when audioDriver is "file".
    QString audioFile;
    QString audioFileType = QStringLiteral("auto");
};

// Plays one standard MIDI file at a time, once, in the background. The synth
// and the audio device are made on the first Play(), so a run that never plays
// music never opens either. Without a soundfont or an audio device everything
// stays silent: Play() returns false and nothing is reported.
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

    // Releases the synth and the audio output (a file output is then complete);
    // the next Play() makes them again.
    void Close();

    bool Playing() const;
    // Whether the synth and audio device were made (only after a Play()).
    bool Ready() const { return driver_ != nullptr; }
    // Changes the output; takes effect when the synth is made next.
    void SetOutput(MusicOutput output);

private:
    bool EnsureSynth();
    void ReleaseSynth();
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
    _fluid_hashtable_t* settings_ = nullptr;
    _fluid_synth_t* synth_ = nullptr;
    _fluid_audio_driver_t* driver_ = nullptr;
    _fluid_player_t* player_ = nullptr;
    std::vector<_fluid_player_t*> stopped_;
};

} // namespace corvel
