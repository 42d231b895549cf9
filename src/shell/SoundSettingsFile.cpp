/*
 * Reads and writes the three sound keys in the settings file's one section, with volumes as
 * decimal text and mute as "1" or "0". Loading goes key by key through Setting, which may rewrite
 * a bad value, so loading a file can also write to it.
 */
#include "shell/SoundSettingsFile.h"

#include "model/FixedText.h"
#include "platform/IniFile.h"
#include "shell/SettingsSection.h"

namespace corvel {

namespace {

std::string VolumeText(int volume) {
    return std::to_string(volume);
}
std::string MuteText(bool muted) {
    return muted ? "1" : "0";
}

// The value of a key read with `read`; a present but unreadable value is replaced by the default.
template <typename T, typename Read, typename Text>
T Setting(const std::string& path, const char* key, T fallback, Read read, Text text) {
    const std::string stored = ReadIniValue(path, SETTINGS_SECTION, key);
    // A blank or missing value falls back without touching the file, unlike a value that is
    // present but unreadable.
    if (TrimBlanks(stored).empty()) return fallback;
    if (const auto value = read(stored)) return *value;
    WriteIniValue(path, SETTINGS_SECTION, key, text(fallback));
    return fallback;
}
} // namespace

SoundSettings LoadSoundSettings(const std::string& iniPath) {
    SoundSettings s;
    s.musicVolume = Setting(iniPath, MUSIC_VOLUME_SETTING, s.musicVolume, ReadVolumeSetting, VolumeText);
    s.effectsVolume =
        Setting(iniPath, EFFECTS_VOLUME_SETTING, s.effectsVolume, ReadVolumeSetting, VolumeText);
    s.muted = Setting(iniPath, MUTE_SETTING, s.muted, ReadMuteSetting, MuteText);
    return s;
}

bool SaveSoundSettings(const std::string& iniPath, const SoundSettings& settings) {
    bool written =
        WriteIniValue(iniPath, SETTINGS_SECTION, MUSIC_VOLUME_SETTING, VolumeText(settings.musicVolume));
    // Each write comes before "&& written", so a failed earlier key never skips the later writes:
    // all three are attempted, and any failure gives false.
    written = WriteIniValue(iniPath, SETTINGS_SECTION, EFFECTS_VOLUME_SETTING,
                            VolumeText(settings.effectsVolume)) &&
              written;
    return WriteIniValue(iniPath, SETTINGS_SECTION, MUTE_SETTING, MuteText(settings.muted)) && written;
}

} // namespace corvel
