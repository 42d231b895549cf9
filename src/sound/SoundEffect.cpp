#include "sound/SoundEffect.h"

namespace corvel {

namespace {

constexpr int DRUMS = EffectNote::DRUMS;
// General MIDI programs (numbered from 0) and percussion keys used below.
constexpr int kGlockenspiel = 9, kVibraphone = 11, kTubularBells = 14, kHarp = 46, kTimpani = 47,
              kWoodblock = 115;
constexpr int kBassDrum = 36, kSideStick = 37, kLowFloorTom = 41, kCabasa = 69, kMaracas = 70,
              kLongGuiro = 74;

// A quick shake of air: shakers, the second a little later.
constexpr EffectNote kSwing[] = {{DRUMS, kCabasa, 110, 0, 120}, {DRUMS, kMaracas, 80, 30, 120}};
// A dull thud: bass drum and a low tom together.
constexpr EffectNote kHurt[] = {{DRUMS, kBassDrum, 120, 0, 200}, {DRUMS, kLowFloorTom, 100, 0, 200}};
// A light click of wood on nothing.
constexpr EffectNote kMiss[] = {{DRUMS, kSideStick, 70, 0, 120}};
// Two falling timpani strokes.
constexpr EffectNote kNpcFalls[] = {{kTimpani, 50, 110, 0, 400}, {kTimpani, 43, 120, 140, 700}};
// A rising two-note chime.
constexpr EffectNote kPickUp[] = {{kGlockenspiel, 88, 90, 0, 150}, {kGlockenspiel, 93, 100, 70, 250}};
// A knock of wood and the rasp of a hinge.
constexpr EffectNote kDoorOpens[] = {{kWoodblock, 45, 100, 0, 150}, {DRUMS, kLongGuiro, 90, 60, 400}};
// A quick harp run upwards.
constexpr EffectNote kSpellCast[] = {
    {kHarp, 72, 90, 0, 300}, {kHarp, 76, 90, 45, 300}, {kHarp, 79, 95, 90, 300}, {kHarp, 84, 100, 135, 500}};
// A soft rising fifth, under the new map's music.
constexpr EffectNote kArrival[] = {{kVibraphone, 67, 70, 0, 500}, {kVibraphone, 74, 75, 160, 700}};
// A slow falling toll.
constexpr EffectNote kDeath[] = {{kTubularBells, 62, 110, 0, 900},
                                 {kTubularBells, 57, 110, 300, 900},
                                 {kTubularBells, 50, 120, 600, 1400},
                                 {kTimpani, 38, 120, 600, 1400}};

} // namespace

std::span<const EffectNote> NotesOf(SoundEffect effect) {
    switch (effect) {
    case SoundEffect::Swing:
        return kSwing;
    case SoundEffect::Hurt:
        return kHurt;
    case SoundEffect::Miss:
        return kMiss;
    case SoundEffect::NpcFalls:
        return kNpcFalls;
    case SoundEffect::PickUp:
        return kPickUp;
    case SoundEffect::DoorOpens:
        return kDoorOpens;
    case SoundEffect::SpellCast:
        return kSpellCast;
    case SoundEffect::Arrival:
        return kArrival;
    case SoundEffect::Death:
        break;
    }
    return kDeath;
}

} // namespace corvel
