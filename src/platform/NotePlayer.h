#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <array>
#include <span>
#include <vector>

#include "model/SoundSettings.h"
#include "platform/Synth.h"

namespace corvel {

// One note of a sound effect: a General MIDI instrument (or the drum kit)
// sounding a key for a while, some milliseconds after the effect starts.
struct EffectNote {
    static constexpr int DRUMS = -1; // as `program`: the General MIDI percussion kit

    int program = 0;    // General MIDI program 0..127, or DRUMS
    int key = 60;       // 0..127; for DRUMS the percussion sound
    int velocity = 100; // 1..127
    int startMs = 0;
    int lengthMs = 200;
};

// Plays short notes, for sound effects, on a synth of its own beside the
// music's, so the music's pieces can use every channel and both have their own
// volume. The synth and its audio device are made on the first notes, or the
// synth is loaded ahead elsewhere (AwaitSynth, AdoptSynth) and only the audio
// device waits for the first notes; without a soundfont or an audio device
// nothing sounds and nothing is reported.
class NotePlayer {
public:
    explicit NotePlayer(MusicOutput output = {});
    ~NotePlayer();
    NotePlayer(const NotePlayer&) = delete;
    NotePlayer& operator=(const NotePlayer&) = delete;

    // Starts the notes, each at its time and for its length; the later starts
    // and the ends come from a timer that runs only while notes are due. False
    // when nothing sounds: muted, at volume 0, or no way to make sound. Notes
    // asked for while the synth is awaited are not heard (false): an effect
    // heard late would belong to nothing the player sees.
    bool PlayNotes(std::span<const EffectNote> notes);

    // The volume, 0 to 100, and mute, heard at once, also in notes that ring.
    void SetVolume(int volume, bool muted);
    int Volume() const { return volume_; }
    bool Muted() const { return muted_; }

    // Releases the synth and the audio output (a file output is then complete).
    void Close();
    bool Ready() const { return synth_.driver != nullptr; }
    // Changes the output; takes effect when the synth is made next. A synth
    // loaded ahead for the old output is given up.
    void SetOutput(MusicOutput output);
    const MusicOutput& output() const { return output_; }

    // A synth is being loaded for this player (SynthLoader): PlayNotes() no
    // longer makes one. False, and nothing changes, when the player already
    // has one or already found it has none.
    bool AwaitSynth();
    // Takes the synth loaded for this player (empty parts: it could not be
    // loaded, silence from now on). A synth nobody waits for any more (after
    // SetOutput or Close) is released.
    void AdoptSynth(SynthParts loaded);
    bool AwaitingSynth() const { return awaiting_; }

private:
    // A note starting or ending at a moment of `clock_`.
    struct DueNote {
        qint64 at;
        int channel, key, velocity; // velocity 0: the note ends
    };

    bool EnsureSynth();
    // The channel playing this instrument, selecting it on the next channel first.
    int ChannelFor(int program);
    void SendDueNotes();
    void ScheduleNext();

    static constexpr int kChannels = 16;

    MusicOutput output_;
    bool triedSynth_ = false;
    bool awaiting_ = false;
    SynthParts synth_;
    int volume_ = SoundSettings::DEFAULT_VOLUME;
    bool muted_ = false;
    std::array<int, kChannels> channelProgram_{}; // what each channel plays
    int nextChannel_ = 0;
    std::vector<DueNote> due_;
    QElapsedTimer clock_;
    QTimer timer_;
};

} // namespace corvel
