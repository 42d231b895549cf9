/*
 * Plays short effect notes on a synth of its own. PlayNotes starts the notes due now and queues
 * every later start and every end in `due_`, timed in milliseconds of `clock_`. A single-shot
 * timer then calls SendDueNotes, which sends what is due and rearms the timer through
 * ScheduleNext. ChannelFor gives each instrument a channel, assigned in turn and remembered in
 * `channelProgram_`. The synth's life follows the same AwaitSynth, AdoptSynth, EnsureSynth and
 * Close steps as the music player's.
 */
#include "platform/NotePlayer.h"

#include <algorithm>
#include <fluidsynth.h>

namespace corvel {

namespace {
// In a SoundFont the General MIDI percussion kits sit in bank 128.
constexpr int kPercussionBank = 128;
// Differs from every program 0..127 and from DRUMS (-1), so an unused channel never matches in
// ChannelFor.
constexpr int kNoProgram = -2;
} // namespace

NotePlayer::NotePlayer(MusicOutput output) : output_(std::move(output)) {
    // Every channel starts out as holding no instrument.
    channelProgram_.fill(kNoProgram);
    timer_.setSingleShot(true);
    // A precise timer keeps note starts and ends close to their millisecond times.
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, [this] { SendDueNotes(); });
}

NotePlayer::~NotePlayer() {
    Close();
}

void NotePlayer::SetOutput(MusicOutput output) {
    output_ = std::move(output);
    if (awaiting_ || (synth_.synth && !synth_.driver)) Close();
}

void NotePlayer::Close() {
    timer_.stop();
    due_.clear();
    // A new synth has none of the old selections, so the channel map starts over.
    channelProgram_.fill(kNoProgram);
    ReleaseSynth(synth_);
    triedSynth_ = false;
    awaiting_ = false;
}

bool NotePlayer::AwaitSynth() {
    if (triedSynth_ || synth_.synth || awaiting_) return false;
    awaiting_ = true;
    return true;
}

void NotePlayer::AdoptSynth(SynthParts loaded) {
    if (!awaiting_) {
        ReleaseSynth(loaded);
        return;
    }
    awaiting_ = false;
    triedSynth_ = true;
    synth_ = loaded;
    if (synth_.synth) fluid_synth_set_gain(synth_.synth, VolumeGain(synth_.gain, volume_, muted_));
}

bool NotePlayer::EnsureSynth() {
    if (synth_.synth) return OpenAudio(synth_); // loaded ahead: the device opens with the first notes
    // Unlike the music player, nothing is queued while the synth is awaited; the notes are simply
    // not heard.
    if (awaiting_ || triedSynth_) return false;
    triedSynth_ = true;
    if (!MakeSynth(output_, synth_)) return false;
    fluid_synth_set_gain(synth_.synth, VolumeGain(synth_.gain, volume_, muted_));
    return true;
}

void NotePlayer::SetVolume(int volume, bool muted) {
    volume_ = std::clamp(volume, 0, 100);
    muted_ = muted;
    if (synth_.synth) fluid_synth_set_gain(synth_.synth, VolumeGain(synth_.gain, volume_, muted_));
}

int NotePlayer::ChannelFor(int program) {
    for (int channel = 0; channel < kChannels; ++channel)
        if (channelProgram_[static_cast<std::size_t>(channel)] == program) return channel;
    // A channel for each instrument; the effects use far fewer than there are.
    const int channel = nextChannel_;
    // Channels are handed out in turn. For example, programs 5, DRUMS and 5 get channels 0, 1 and
    // 0, and a seventeenth instrument takes over channel 0.
    nextChannel_ = (nextChannel_ + 1) % kChannels;
    const bool drums = program == EffectNote::DRUMS;
    fluid_synth_set_channel_type(synth_.synth, channel, drums ? CHANNEL_TYPE_DRUM : CHANNEL_TYPE_MELODIC);
    // Drums select program 0 of the percussion bank; other instruments select their program,
    // clamped into 0..127, in bank 0.
    fluid_synth_program_select(synth_.synth, channel, synth_.soundFont, drums ? kPercussionBank : 0,
                               drums ? 0 : std::clamp(program, 0, 127));
    channelProgram_[static_cast<std::size_t>(channel)] = program;
    return channel;
}

bool NotePlayer::PlayNotes(std::span<const EffectNote> notes) {
    // When muted or at volume 0, no synth is made at all.
    if (notes.empty() || muted_ || volume_ == 0 || !EnsureSynth()) return false;
    // The clock starts with the first notes, and every `due_` time is measured on it.
    if (!clock_.isValid()) clock_.start();
    const qint64 now = clock_.elapsed();
    for (const EffectNote& n : notes) {
        const int channel = ChannelFor(n.program);
        const int key = std::clamp(n.key, 0, 127);
        const int velocity = std::clamp(n.velocity, 1, 127);
        // A negative start counts as 0 and sounds at once.
        const qint64 start = now + std::max(0, n.startMs);
        if (start == now)
            fluid_synth_noteon(synth_.synth, channel, key, velocity);
        else
            due_.push_back({start, channel, key, velocity});
        // The end falls at least 1 ms after the start. A note with startMs 0 and lengthMs 0 sounds
        // now and ends at now+1.
        due_.push_back({start + std::max(1, n.lengthMs), channel, key, 0});
    }
    ScheduleNext();
    return true;
}

void NotePlayer::SendDueNotes() {
    const qint64 now = clock_.elapsed();
    // Starts before ends, so a note due to start and end in one go still sounds.
    std::stable_partition(due_.begin(), due_.end(), [](const DueNote& d) { return d.velocity > 0; });
    for (auto it = due_.begin(); it != due_.end();) {
        if (it->at > now) {
            ++it;
            continue;
        }
        // Due entries are removed even when there is no synth.
        if (synth_.synth) {
            if (it->velocity > 0)
                fluid_synth_noteon(synth_.synth, it->channel, it->key, it->velocity);
            else
                fluid_synth_noteoff(synth_.synth, it->channel, it->key);
        }
        it = due_.erase(it);
    }
    ScheduleNext();
}

void NotePlayer::ScheduleNext() {
    if (due_.empty()) {
        timer_.stop();
        return;
    }
    qint64 next = due_.front().at;
    for (const DueNote& d : due_) next = std::min(next, d.at);
    // An overdue entry gives a 0 ms interval, so the timer fires at once.
    timer_.start(static_cast<int>(std::max<qint64>(0, next - clock_.elapsed())));
}

} // namespace corvel
