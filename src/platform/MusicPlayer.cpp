#include "platform/MusicPlayer.h"

#include <QFileInfo>
#include <fluidsynth.h>

namespace corvel {

namespace {
void Quiet(int, const char*, void*) {}

// FluidSynth reports a missing audio device on the console; silence is the
// whole of the answer the game gives, so its log stays closed.
void SilenceFluidLog() {
    for (int level : {FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
        fluid_set_log_function(level, Quiet, nullptr);
}

bool LooksLikeMidi(const QByteArray& bytes) {
    return bytes.size() >= 14 && bytes.startsWith("MThd");
}
} // namespace

MusicPlayer::MusicPlayer(MusicOutput output) : output_(std::move(output)) {}

MusicPlayer::~MusicPlayer() {
    Stop();
    ReleaseSynth();
}

void MusicPlayer::SetOutput(MusicOutput output) {
    output_ = std::move(output);
}

void MusicPlayer::Close() {
    Stop();
    ReleaseSynth();
    triedSynth_ = false;
}

bool MusicPlayer::EnsureSynth() {
    if (triedSynth_) return driver_ != nullptr;
    triedSynth_ = true;
    SilenceFluidLog();

    QString soundFont;
    for (const QString& candidate : output_.soundFonts) {
        if (QFileInfo(candidate).isFile()) {
            soundFont = candidate;
            break;
        }
    }
    if (soundFont.isEmpty()) return false;

    settings_ = new_fluid_settings();
    if (!settings_) return false;
    if (!output_.audioDriver.isEmpty())
        fluid_settings_setstr(settings_, "audio.driver", output_.audioDriver.toLocal8Bit().constData());
    if (!output_.audioFile.isEmpty()) {
        fluid_settings_setstr(settings_, "audio.file.name", QFile::encodeName(output_.audioFile).constData());
        fluid_settings_setstr(settings_, "audio.file.type", output_.audioFileType.toLatin1().constData());
    }
    synth_ = new_fluid_synth(settings_);
    if (!synth_ || fluid_synth_sfload(synth_, QFile::encodeName(soundFont).constData(), 1) == FLUID_FAILED) {
        ReleaseSynth();
        return false;
    }
    driver_ = new_fluid_audio_driver(settings_, synth_);
    if (!driver_) {
        ReleaseSynth();
        return false;
    }
    return true;
}

void MusicPlayer::ReleaseSynth() {
    if (driver_) delete_fluid_audio_driver(driver_);
    driver_ = nullptr;
    DeleteStoppedPlayers();
    if (synth_) delete_fluid_synth(synth_);
    if (settings_) delete_fluid_settings(settings_);
    driver_ = nullptr;
    synth_ = nullptr;
    settings_ = nullptr;
}

bool MusicPlayer::Play(const QByteArray& midiFile) {
    Stop();
    if (!LooksLikeMidi(midiFile) || !EnsureSynth()) return false;
    player_ = new_fluid_player(synth_);
    if (!player_) return false;
    fluid_player_set_loop(player_, 1); // once
    if (fluid_player_add_mem(player_, midiFile.constData(), static_cast<size_t>(midiFile.size())) !=
            FLUID_OK ||
        fluid_player_play(player_) != FLUID_OK) {
        Stop();
        return false;
    }
    return true;
}

void MusicPlayer::DeleteStoppedPlayers() {
    for (fluid_player_t* p : stopped_) delete_fluid_player(p);
    stopped_.clear();
}

void MusicPlayer::RestartDriver() {
    if (!driver_) return;
    delete_fluid_audio_driver(driver_);
    DeleteStoppedPlayers();
    driver_ = new_fluid_audio_driver(settings_, synth_); // null: silence from now on
}

void MusicPlayer::Stop() {
    if (player_) {
        fluid_player_stop(player_);
        // Deleting it now could free its timer under the audio thread's feet.
        stopped_.push_back(player_);
        player_ = nullptr;
        if (stopped_.size() >= kMaxStoppedPlayers) RestartDriver();
    }
    if (synth_) fluid_synth_all_sounds_off(synth_, -1);
}

bool MusicPlayer::Playing() const {
    return player_ && fluid_player_get_status(player_) == FLUID_PLAYER_PLAYING;
}

} // namespace corvel
