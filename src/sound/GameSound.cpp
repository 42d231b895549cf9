/*
 * Sets the music and note players' volumes together, starts the soundfont load only once, and
 * sends effects to an output that is a SynthEffects over notes_ unless another is installed.
 */
#include "sound/GameSound.h"

#include "sound/SynthEffects.h"

namespace corvel {

GameSound::GameSound(Music::FolderList musicFolders)
    : music_(std::move(musicFolders)), effects_(std::make_unique<SynthEffects>(notes_)) {}

void GameSound::Apply(const SoundSettings& settings) {
    music_.player().SetVolume(settings.musicVolume, settings.muted);
    notes_.SetVolume(settings.effectsVolume, settings.muted);
}

void GameSound::Preload() {
    if (loader_) return;
    std::vector<SynthLoader::Request> requests;
    // Only a player that is still waiting for a synth gets a request, and its callback hands the
    // loaded parts to that same player.
    if (music_.player().AwaitSynth())
        requests.push_back(
            {music_.player().output(), [this](SynthParts p) { music_.player().AdoptSynth(p); }});
    if (notes_.AwaitSynth())
        requests.push_back({notes_.output(), [this](SynthParts p) { notes_.AdoptSynth(p); }});
    loader_ = std::make_unique<SynthLoader>(std::move(requests));
}

void GameSound::Play(SoundEffect effect) {
    effects_->Play(effect);
}

void GameSound::SetEffectOutput(std::unique_ptr<EffectOutput> output) {
    effects_ = output ? std::move(output) : std::make_unique<SynthEffects>(notes_);
}

} // namespace corvel
