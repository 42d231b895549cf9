#include "sound/GameSound.h"

#include "sound/SynthEffects.h"

namespace corvel {

GameSound::GameSound(Music::FolderList musicFolders)
    : music_(std::move(musicFolders)), effects_(std::make_unique<SynthEffects>(notes_)) {}

void GameSound::Apply(const SoundSettings& settings) {
    music_.player().SetVolume(settings.musicVolume, settings.muted);
    notes_.SetVolume(settings.effectsVolume, settings.muted);
}

void GameSound::Play(SoundEffect effect) {
    effects_->Play(effect);
}

void GameSound::SetEffectOutput(std::unique_ptr<EffectOutput> output) {
    effects_ = output ? std::move(output) : std::make_unique<SynthEffects>(notes_);
}

} // namespace corvel
