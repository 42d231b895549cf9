#pragma once

#include <string>

#include "model/SoundSettings.h"

// The sound settings in the settings file's "Settings" section: the keys
// "MusicVolume" and "EffectsVolume" (0 to 100) and "Mute" (0 or 1).
namespace corvel {

inline constexpr const char* MUSIC_VOLUME_SETTING = "MusicVolume";
inline constexpr const char* EFFECTS_VOLUME_SETTING = "EffectsVolume";
inline constexpr const char* MUTE_SETTING = "Mute";

// The settings the file holds. A missing key gives its default and is left
// missing; a key holding something else gives its default, which is written
// back in its place.
SoundSettings LoadSoundSettings(const std::string& iniPath);

// Writes all three keys; false when the file cannot be written.
bool SaveSoundSettings(const std::string& iniPath, const SoundSettings& settings);

} // namespace corvel
