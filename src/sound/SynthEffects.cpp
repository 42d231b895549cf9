/*
 * Plays an effect's notes unless that same effect started less than 60 ms ago; only a play the
 * synth accepts counts as a start.
 */
#include "sound/SynthEffects.h"

namespace corvel {

void SynthEffects::Play(SoundEffect effect) {
    const auto i = static_cast<std::size_t>(effect);
    if (i >= lastStart_.size()) return;
    if (!clock_.isValid()) clock_.start();
    const qint64 now = clock_.elapsed();
    if (started_[i] && now - lastStart_[i] < kRepeatGapMs) return;
    if (!synth_.PlayNotes(NotesOf(effect))) return;
    started_[i] = true;
    lastStart_[i] = now;
}

} // namespace corvel
