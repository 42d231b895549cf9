/*
 * Builds and tears down the FluidSynth parts that both players use. LoadSynth makes the settings,
 * the synth and the first existing soundfont, and OpenAudio then adds the audio driver; MakeSynth
 * does both steps. ReleaseSynth removes the driver first, runs a callback while no audio thread
 * runs, and only then deletes the synth. VolumeGain turns the 0..100 volume into a gain relative
 * to the synth's own gain.
 */
#include "platform/Synth.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <fluidsynth.h>
#include <mutex>

#include "model/SoundSettings.h"

namespace corvel {

namespace {
void Quiet(int, const char*, void*) {}

// FluidSynth reports a missing audio device on the console; silence is the
// whole of the answer the game gives, so its log stays closed. Once per
// process: synths may be loaded on a worker thread while another is made here.
void SilenceFluidLog() {
    // std::call_once makes concurrent first callers on different threads install the handlers
    // exactly once.
    static std::once_flag once;
    std::call_once(once, [] {
        for (int level : {FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
            fluid_set_log_function(level, Quiet, nullptr);
    });
}
} // namespace

bool MakeSynth(const MusicOutput& output, SynthParts& parts) {
    return LoadSynth(output, parts) && OpenAudio(parts);
}

bool LoadSynth(const MusicOutput& output, SynthParts& parts) {
    SilenceFluidLog();
    QString soundFont;
    // The first candidate that is an existing file is used. With none, false is returned before
    // any FluidSynth object exists.
    for (const QString& candidate : output.soundFonts) {
        if (QFileInfo(candidate).isFile()) {
            soundFont = candidate;
            break;
        }
    }
    if (soundFont.isEmpty()) return false;

    parts.settings = new_fluid_settings();
    if (!parts.settings) return false;
    // An empty driver name leaves FluidSynth's default driver in place.
    if (!output.audioDriver.isEmpty())
        fluid_settings_setstr(parts.settings, "audio.driver", output.audioDriver.toLocal8Bit().constData());
    if (!output.audioFile.isEmpty()) {
        fluid_settings_setstr(parts.settings, "audio.file.name",
                              QFile::encodeName(output.audioFile).constData());
        fluid_settings_setstr(parts.settings, "audio.file.type", output.audioFileType.toLatin1().constData());
    }
    parts.synth = new_fluid_synth(parts.settings);
    if (parts.synth)
        parts.soundFont = fluid_synth_sfload(parts.synth, QFile::encodeName(soundFont).constData(), 1);
    // A partial build is released, so `parts` is left empty on failure.
    if (!parts.synth || parts.soundFont == FLUID_FAILED) {
        ReleaseSynth(parts);
        return false;
    }
    // The synth's own gain is kept as the base that VolumeGain scales from.
    parts.gain = fluid_synth_get_gain(parts.synth);
    return true;
}

bool OpenAudio(SynthParts& parts) {
    if (parts.driver) return true;
    if (!parts.synth) return false;
    parts.driver = new_fluid_audio_driver(parts.settings, parts.synth);
    // A failed device releases the synth too, so the caller's parts become empty.
    if (!parts.driver) {
        ReleaseSynth(parts);
        return false;
    }
    return true;
}

void ReleaseSynth(SynthParts& parts, const std::function<void()>& whileSilent) {
    // The driver goes first so that its audio thread stops before the callback and before the
    // synth and settings are deleted. The parts end up empty, so a second call finds nothing to
    // free.
    if (parts.driver) delete_fluid_audio_driver(parts.driver);
    parts.driver = nullptr;
    if (whileSilent) whileSilent();
    if (parts.synth) delete_fluid_synth(parts.synth);
    if (parts.settings) delete_fluid_settings(parts.settings);
    parts = SynthParts{};
}

float VolumeGain(float synthGain, int volume, bool muted) {
    if (muted) return 0.0f;
    // Squared share: a volume equal to DEFAULT_VOLUME gives the synth's own gain, and half that
    // volume gives a quarter of it.
    const float share =
        static_cast<float>(std::clamp(volume, 0, 100)) / static_cast<float>(SoundSettings::DEFAULT_VOLUME);
    return synthGain * share * share;
}

} // namespace corvel
