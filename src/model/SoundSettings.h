#pragma once

#include <optional>
#include <string_view>

// The player's sound settings, kept in the settings file beside the server's address.
namespace corvel {

struct SoundSettings {
    static constexpr int DEFAULT_VOLUME = 80;

    int musicVolume = DEFAULT_VOLUME;   // 0..100
    int effectsVolume = DEFAULT_VOLUME; // 0..100
    bool muted = false;

    bool operator==(const SoundSettings&) const = default;
};

// A volume as the settings file holds it: a whole number from 0 to 100 in
// decimal digits, blanks around it allowed. Anything else is no volume.
std::optional<int> ReadVolumeSetting(std::string_view text);

// Mute as the settings file holds it: "1" muted, "0" not, blanks around allowed.
std::optional<bool> ReadMuteSetting(std::string_view text);

} // namespace corvel
