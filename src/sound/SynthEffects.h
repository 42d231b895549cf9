#pragma once

#include <QElapsedTimer>
#include <array>

#include "platform/NotePlayer.h"
#include "sound/SoundEffect.h"

namespace corvel {

// Sound effects played as notes of the General MIDI soundfont. An effect that
// starts again within a few milliseconds of itself (a crowd striking at once)
// is heard once.
class SynthEffects final : public EffectOutput {
public:
    explicit SynthEffects(NotePlayer& synth) : synth_(synth) {}
    void Play(SoundEffect effect) override;

private:
    static constexpr qint64 kRepeatGapMs = 60;

    NotePlayer& synth_;
    QElapsedTimer clock_;
    std::array<qint64, SOUND_EFFECT_COUNT> lastStart_{};
    std::array<bool, SOUND_EFFECT_COUNT> started_{};
};

} // namespace corvel
