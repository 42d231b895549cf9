/*
 * Plays MIDI file bytes through a FluidSynth player on `synth_`. The synth is either made by
 * EnsureSynth on the first Play, or announced with AwaitSynth and handed over by AdoptSynth, which
 * then starts the piece parked in `waiting_`. `triedSynth_` records that a synth was already
 * attempted, so a failure is not retried until Close. Stop never deletes a player at once: it
 * parks it in `stopped_`. Parked players are deleted only while no audio driver runs, either
 * inside ReleaseSynth's callback or in RestartDriver.
 */
#include "platform/MusicPlayer.h"

#include <algorithm>
#include <fluidsynth.h>
#include <utility>

namespace corvel {

namespace {
// A standard MIDI file opens with the 14-byte "MThd" header chunk, so anything shorter, or with
// another tag, is rejected before any synth is made.
bool LooksLikeMidi(const QByteArray& bytes) {
    return bytes.size() >= 14 && bytes.startsWith("MThd");
}
} // namespace

MusicPlayer::MusicPlayer(MusicOutput output) : output_(std::move(output)) {}

MusicPlayer::~MusicPlayer() {
    Stop();
    // DeleteStoppedPlayers runs after the driver is gone but before the synth that the players
    // refer to is deleted.
    ReleaseSynth(synth_, [this] { DeleteStoppedPlayers(); });
}

void MusicPlayer::SetOutput(MusicOutput output) {
    output_ = std::move(output);
    // Only a synth that is awaited, or loaded ahead without a device, is given up; a synth whose
    // driver already runs keeps playing on the old output.
    if (awaiting_ || (synth_.synth && !synth_.driver)) Close();
}

void MusicPlayer::Close() {
    Stop();
    ReleaseSynth(synth_, [this] { DeleteStoppedPlayers(); });
    // Clearing both flags lets the next Play try MakeSynth again, and makes a late AdoptSynth
    // release what it brings.
    triedSynth_ = false;
    awaiting_ = false;
}

bool MusicPlayer::AwaitSynth() {
    if (triedSynth_ || synth_.synth || awaiting_) return false;
    awaiting_ = true;
    return true;
}

void MusicPlayer::AdoptSynth(SynthParts loaded) {
    if (!awaiting_) {
        ReleaseSynth(loaded);
        return;
    }
    awaiting_ = false;
    triedSynth_ = true;
    synth_ = loaded;
    // Empty parts leave `synth_` null with `triedSynth_` set, so every later EnsureSynth returns
    // false.
    if (synth_.synth) fluid_synth_set_gain(synth_.synth, VolumeGain(synth_.gain, volume_, muted_));
    // The piece is taken out before Play, which would clear `waiting_` through Stop anyway.
    const QByteArray piece = std::exchange(waiting_, {});
    if (!piece.isEmpty()) Play(piece);
}

bool MusicPlayer::EnsureSynth() {
    // OpenAudio releases the parts when the device fails, so this synth is not tried again.
    if (synth_.synth) return OpenAudio(synth_); // loaded ahead: the device opens with the first piece
    if (triedSynth_) return false;
    triedSynth_ = true;
    if (!MakeSynth(output_, synth_)) return false;
    fluid_synth_set_gain(synth_.synth, VolumeGain(synth_.gain, volume_, muted_));
    return true;
}

void MusicPlayer::SetVolume(int volume, bool muted) {
    volume_ = std::clamp(volume, 0, 100);
    muted_ = muted;
    if (synth_.synth) fluid_synth_set_gain(synth_.synth, VolumeGain(synth_.gain, volume_, muted_));
}

bool MusicPlayer::Play(const QByteArray& midiFile) {
    Stop();
    if (!LooksLikeMidi(midiFile)) return false;
    if (awaiting_) {
        waiting_ = midiFile;
        return true;
    }
    if (!EnsureSynth()) return false;
    player_ = new_fluid_player(synth_.synth);
    if (!player_) return false;
    // A loop count of 1 plays the file a single time.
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
    if (!synth_.driver) return;
    delete_fluid_audio_driver(synth_.driver);
    DeleteStoppedPlayers();
    synth_.driver = new_fluid_audio_driver(synth_.settings, synth_.synth); // null: silence from now on
}

void MusicPlayer::Stop() {
    waiting_.clear();
    if (player_) {
        fluid_player_stop(player_);
        // Deleting it now could free its timer under the audio thread's feet.
        stopped_.push_back(player_);
        player_ = nullptr;
        // With 16 parked players the driver is restarted so that they can be deleted.
        if (stopped_.size() >= kMaxStoppedPlayers) RestartDriver();
    }
    // Channel -1 addresses every channel, so notes still ringing from the stopped player are cut
    // as well.
    if (synth_.synth) fluid_synth_all_sounds_off(synth_.synth, -1);
}

bool MusicPlayer::Playing() const {
    return player_ && fluid_player_get_status(player_) == FLUID_PLAYER_PLAYING;
}

} // namespace corvel
