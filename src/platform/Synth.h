#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// FluidSynth's opaque types, so users of the players need not see its headers.
struct _fluid_hashtable_t;
struct _fluid_synth_t;
struct _fluid_audio_driver_t;

namespace corvel {

// Where a synth's sound goes.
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

// A FluidSynth synth with a General MIDI soundfont, sounding through an audio driver.
struct SynthParts {
    _fluid_hashtable_t* settings = nullptr;
    _fluid_synth_t* synth = nullptr;
    _fluid_audio_driver_t* driver = nullptr;
    int soundFont = -1;
    float gain = 0.2f; // the synth's own gain, heard at the default volume
};

// Makes the synth with the first soundfont that exists, and its audio driver.
// False, with nothing left made, when there is no soundfont, it cannot be
// read, or there is no audio device. Nothing is reported: silence is the answer.
// The same as LoadSynth, then OpenAudio.
bool MakeSynth(const MusicOutput& output, SynthParts& parts);

// The slow half of making a synth, reading the soundfont (a tenth of a second
// and more), without the audio device; callable on a worker thread. False,
// with nothing left made, when there is no soundfont or it cannot be read.
bool LoadSynth(const MusicOutput& output, SynthParts& parts);
// The audio device for a loaded synth. False, with everything released, when
// there is none.
bool OpenAudio(SynthParts& parts);

// Ends the audio driver first, so no audio thread runs any more when
// `whileSilent` is called (to delete what that thread used), then the synth.
void ReleaseSynth(SynthParts& parts, const std::function<void()>& whileSilent = {});

// The synth's gain for a volume from 0 to 100, growing with the square of the
// volume so that equal steps sound like equal steps: the synth's own gain at
// the default volume (80), a little over one and a half times that at 100,
// none at 0 or when muted.
float VolumeGain(float synthGain, int volume, bool muted);

} // namespace corvel
