/*
 * Checks how sound settings are parsed from text, loaded at startup, repaired in Data.ini and
 * saved. It covers the accepted forms of the volume and mute values, the fallback to defaults with
 * write-back when a stored value is bad, the untouched file when no sound key is present, and a
 * save-then-load round trip.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "game/GameWindow.h"
#include "model/SoundSettings.h"
#include "platform/IniFile.h"
#include "shell/SoundSettingsFile.h"
#include "tests/support/TestClient.h"

namespace corvel::test {

namespace {

// Returns the whole file, or an empty array when it cannot be opened, so a missing file compares
// equal to an empty one.
QByteArray FileText(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Volumes accept only unsigned decimal digits in 0..100, with spaces around them and leading zeros
// allowed ("007" reads as 7). A sign, a fraction, a suffix, empty text or anything above 100 gives
// no value. Mute takes exactly one digit, 0 or 1, after optional spaces, so "01" is refused.
TEST(SoundSettings, VolumesAreWholeNumbersFromZeroToAHundredAndMuteIsZeroOrOne) {
    const struct {
        const char* text;
        std::optional<int> volume;
    } volumes[] = {{"0", 0},
                   {"100", 100},
                   {" 55 ", 55},
                   {"007", 7},
                   {"101", std::nullopt},
                   {"-1", std::nullopt},
                   {"5.5", std::nullopt},
                   {"50%", std::nullopt},
                   {"loud", std::nullopt},
                   {"", std::nullopt},
                   {"1000", std::nullopt},
                   {"+5", std::nullopt}};
    // The case text is streamed into the failure message so a mismatch names the input that
    // failed.
    for (const auto& v : volumes) EXPECT_EQ(ReadVolumeSetting(v.text), v.volume) << v.text;
    EXPECT_EQ(ReadMuteSetting("1"), true);
    EXPECT_EQ(ReadMuteSetting(" 0"), false);
    for (const char* bad : {"yes", "2", "", "true", "01"})
        EXPECT_EQ(ReadMuteSetting(bad), std::nullopt) << bad;
}

// A missing key is the default and stays missing (the file is only written
// when something is to be kept); a bad value is the default, written back.
TEST(SoundSettings, BadValuesFallBackToTheirDefaultsAndAreWrittenBack) {
    TestClient t;
    t.writeSettings("[Settings]\r\nIP=127.0.0.1\r\nMusicVolume=loud\r\nEffectsVolume=35\r\nMute=maybe\r\n");
    Client& c = t.start();
    // MusicVolume was unreadable and falls back to 80, EffectsVolume keeps its valid 35, and the
    // bad Mute falls back to false.
    EXPECT_EQ(c.state().Sound, (SoundSettings{80, 35, false}));
    const std::string ini = c.settingsPath().toStdString();
    // The repaired values are written back as text, so the next start reads valid settings, while
    // keys outside the sound group are left in place.
    EXPECT_EQ(ReadIniValue(ini, "Settings", "MusicVolume"), "80");
    EXPECT_EQ(ReadIniValue(ini, "Settings", "EffectsVolume"), "35");
    EXPECT_EQ(ReadIniValue(ini, "Settings", "Mute"), "0");
    EXPECT_EQ(ReadIniValue(ini, "Settings", "IP"), "127.0.0.1") << "the other keys stay";
    // The loaded volumes also reach the music player and the note player, not just the state.
    EXPECT_EQ(c.gameWindow().music().player().Volume(), 80);
    EXPECT_EQ(c.gameWindow().sound().notes().Volume(), 35);

    TestClient none;
    none.writeSettings("[Settings]\r\nIP=127.0.0.1\r\n");
    // The snapshot is taken before start, so equality afterwards proves start left the file
    // untouched when no sound key is present.
    const QByteArray before = FileText(none.path("Data.ini"));
    EXPECT_EQ(none.start().state().Sound, SoundSettings{});
    EXPECT_EQ(FileText(none.path("Data.ini")), before);

    TestClient set;
    // The range ends, 0 and 100, are kept as written, and Mute=1 mutes both players.
    set.writeSettings("[Settings]\r\nMusicVolume=0\r\nEffectsVolume=100\r\nMute=1\r\n");
    EXPECT_EQ(set.start().state().Sound, (SoundSettings{0, 100, true}));
    EXPECT_TRUE(set.client().gameWindow().music().player().Muted());
    EXPECT_TRUE(set.client().gameWindow().sound().notes().Muted());
}

TEST(SoundSettings, SavedSettingsReadBackTheSame) {
    TestClient t;
    const std::string ini = t.path("Data.ini").toStdString();
    ASSERT_TRUE(SaveSoundSettings(ini, {12, 0, true}));
    EXPECT_EQ(LoadSoundSettings(ini), (SoundSettings{12, 0, true}));
    // A path inside a folder that does not exist cannot be written; the save reports false and
    // does not create the folder.
    EXPECT_FALSE(SaveSoundSettings(t.path("no/such/folder/Data.ini").toStdString(), {}));
}

} // namespace

} // namespace corvel::test
