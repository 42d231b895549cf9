/*
 * Checks the game's music and sound effects by rendering them into raw audio files through the
 * "file" driver and measuring loudness in stretches of those files. Tune builds a small MIDI piece
 * in memory, and Loudest finds the largest 16-bit sample in a byte range. Rendered wraps any
 * player type with such an output, and Preloaded wires a GameSound to two raw files for the
 * soundfont preloading tests. Tests that need a General MIDI soundfont skip themselves when no
 * default soundfont path exists. The last test checks MidiTitle on hand-built MIDI heads,
 * including damaged ones.
 */
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <cstdint>
#include <cstring>
#include <memory>

#include "platform/MusicPlayer.h"
#include "platform/NotePlayer.h"
#include "sound/GameSound.h"
#include "sound/Music.h"
#include "sound/MusicTitles.h"
#include "sound/SoundEffect.h"
#include "tests/game/GameFixture.h"

namespace corvel::test {
namespace {

// A one-track MIDI file: a piano playing a few notes for about two seconds.
QByteArray Tune() {
    // Events go into the track first, because the chunk header needs the track's byte count ahead
    // of them.
    QByteArray track;
    auto add = [&](std::initializer_list<int> bytes) {
        for (int b : bytes) track.append(static_cast<char>(b));
    };
    add({0x00, 0xC0, 0x00});
    for (int note : {60, 64, 67, 72}) {
        add({0x00, 0x90, note, 0x70});
        add({0x60, 0x80, note, 0x40}); // 96 ticks: half a second
    }
    add({0x00, 0xFF, 0x2F, 0x00});
    // The explicit length of 14 is needed because the literal holds zero bytes, where a
    // length-less constructor would stop.
    QByteArray file("MThd\0\0\0\x06\0\0\0\x01\0\x60", 14);
    file.append("MTrk");
    const auto n = static_cast<std::uint32_t>(track.size());
    // The track length is written as four bytes, most significant first.
    for (int shift : {24, 16, 8, 0}) file.append(static_cast<char>((n >> shift) & 0xFF));
    return file + track;
}

// Largest absolute 16-bit sample in a stretch of a raw stereo file.
int Loudest(const QByteArray& raw, qsizetype from, qsizetype to) {
    int loudest = 0;
    // The start is rounded down to an even byte so reads stay aligned to samples. The loop stops
    // before any sample that would reach past either to or the end of the data.
    for (qsizetype i = from & ~qsizetype{1}; i + 1 < to && i + 1 < raw.size(); i += 2) {
        std::int16_t sample;
        // memcpy reads the two bytes without casting a possibly unaligned pointer.
        std::memcpy(&sample, raw.constData() + i, 2);
        // abs is taken as int, so -32768 becomes 32768 without overflow.
        loudest = std::max(loudest, std::abs(static_cast<int>(sample)));
    }
    return loudest;
}

bool HaveSoundFont() {
    // Looks at the default soundfont list of a fresh MusicOutput and returns true as soon as one
    // of its files exists.
    for (const QString& f : MusicOutput{}.soundFonts)
        if (QFile::exists(f)) return true;
    return false;
}

class MusicTest : public GameFixture {
protected:
    void SetUp() override {
        // Skips before the base SetUp, so nothing is started for a test that will not run.
        if (!HaveSoundFont()) GTEST_SKIP() << "no General MIDI soundfont installed";
        GameFixture::SetUp();
        // The file driver writes raw samples into the temporary folder instead of to a sound
        // device, so what was played can be read back.
        output.audioDriver = QStringLiteral("file");
        output.audioFile = out.filePath(QStringLiteral("music.raw"));
        output.audioFileType = QStringLiteral("raw");
    }

    void WriteTune(const QString& folder, int number) {
        QDir().mkpath(folder);
        // The file takes the name from Music::FileNameFor, the same name the game looks for when a
        // map asks for that number.
        QFile f(QDir(folder).filePath(Music::FileNameFor(number)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Tune());
    }

    void MapDoneWithMusic(int music) {
        // Sets the staged map's music, then feeds mapdone, which makes the staged map current and
        // so changes the piece.
        state().StagedMap.Music = static_cast<std::uint8_t>(music);
        Feed(Msg({"mapdone"}));
    }

    QTemporaryDir out;
    MusicOutput output;
};

TEST_F(MusicTest, AMapWithMusicPlaysItAndMusicZeroStopsIt) {
    WriteTune(client().musicFolder(), 7);
    Music& music = window().music();
    music.player().SetOutput(output);
    EXPECT_FALSE(music.player().Ready()) << "nothing is made before the first piece";

    MapDoneWithMusic(7);
    EXPECT_TRUE(music.Current().endsWith(QStringLiteral("music/music7.mid")));
    EXPECT_TRUE(music.player().Playing());
    // Lets about 0.8 s of the tune render before it is stopped.
    Pump(800);

    MapDoneWithMusic(0);
    EXPECT_TRUE(music.Current().isEmpty());
    EXPECT_FALSE(music.player().Playing());
    Pump(1500);
    EXPECT_TRUE(tc.dialogs.texts.isEmpty());

    // Closing the audio output finishes the file.
    music.player().Close();
    QFile f(output.audioFile);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray raw = f.readAll();
    // 44100 frames per second, with two channels of two bytes each, gives 176400 bytes.
    const qsizetype perSecond = 44100 * 2 * 2;
    ASSERT_GT(raw.size(), perSecond) << "about 2.3 seconds were rendered";
    // The first 0.8 s must hold samples above 1000. The last fifth of a second, after the stop and
    // the 1.5 s wait, must hold none above 300.
    EXPECT_GT(Loudest(raw, 0, perSecond * 8 / 10), 1000) << "the tune is heard";
    EXPECT_LT(Loudest(raw, raw.size() - perSecond / 5, raw.size()), 300) << "silence after music 0";
}

TEST_F(MusicTest, TheProgramFolderAndTheCurrentFolderServeWhenTheMusicFolderLacksTheFile) {
    WriteTune(client().programFolder(), 4);
    Music& music = window().music();
    EXPECT_EQ(music.Resolve(Music::FileNameFor(4)),
              QDir(client().programFolder()).absoluteFilePath("music4.mid"));
    WriteTune(client().musicFolder(), 4);
    EXPECT_EQ(music.Resolve(Music::FileNameFor(4)),
              QDir(client().musicFolder()).absoluteFilePath("music4.mid"));
    // A name that climbs out of the folders resolves to nothing.
    EXPECT_TRUE(music.Resolve(QStringLiteral("../music4.mid")).isEmpty());
}

TEST_F(MusicTest, AMissingFileIsSilentWithoutAMessage) {
    Music& music = window().music();
    music.player().SetOutput(output);
    // No music9.mid exists in any folder yet.
    MapDoneWithMusic(9);
    EXPECT_TRUE(music.Current().isEmpty());
    EXPECT_FALSE(music.player().Playing());
    EXPECT_FALSE(state().AwaitingMap) << "the map loads all the same";
    EXPECT_TRUE(tc.dialogs.texts.isEmpty());

    // A file that is no MIDI file: the same.
    QFile f(QDir(client().musicFolder()).filePath(QStringLiteral("music9.mid")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a tune");
    f.close();
    MapDoneWithMusic(9);
    EXPECT_FALSE(music.player().Playing());
    EXPECT_TRUE(tc.dialogs.texts.isEmpty());
}

// Pieces change while the audio thread renders: stopped players wait for that
// thread to end, which happens every so many changes, and music still plays after.
TEST(MusicPlayerTest, ManyPieceChangesWhileTheAudioThreadRendersKeepTheOutputWorking) {
    if (!HaveSoundFont()) GTEST_SKIP() << "no General MIDI soundfont installed";
    QTemporaryDir out;
    MusicOutput output;
    output.audioDriver = QStringLiteral("file");
    output.audioFile = out.filePath(QStringLiteral("music.raw"));
    output.audioFileType = QStringLiteral("raw");
    MusicPlayer player(output);
    for (int i = 0; i < 40; ++i) {
        ASSERT_TRUE(player.Play(Tune()));
        QThread::msleep(3);
        player.Stop();
    }
    EXPECT_TRUE(player.Ready()) << "the output is still there after many changes";
    EXPECT_TRUE(player.Play(Tune()));
    EXPECT_TRUE(player.Playing());
}

// A player rendering into a raw file, for listening to what it made.
template <typename Player> struct Rendered {
    // Each Rendered has its own temporary folder, so several can render side by side.
    Rendered() {
        output.audioDriver = QStringLiteral("file");
        output.audioFile = out.filePath(QStringLiteral("sound.raw"));
        output.audioFileType = QStringLiteral("raw");
        player = std::make_unique<Player>(output);
    }
    // Lets the audio thread render for a while, then closes the file and reads it.
    QByteArray Render(int ms) {
        // Close is what finishes the file, so it must come before the read.
        Wait(ms);
        player->Close();
        QFile f(output.audioFile);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Pumps the event loop in slices of up to 10 ms until ms milliseconds have passed, so queued
    // events are handled while waiting.
    static void Wait(int ms) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    QTemporaryDir out;
    MusicOutput output;
    std::unique_ptr<Player> player;
};

constexpr qsizetype kPerSecond = 44100 * 2 * 2;

TEST(NotePlayerTest, EveryEffectIsHeardAndMuteOrVolumeZeroMakeNothing) {
    if (!HaveSoundFont()) GTEST_SKIP() << "no General MIDI soundfont installed";
    // Each effect gets a fresh player and file, so one effect's sound cannot count for another.
    for (int e = 0; e < SOUND_EFFECT_COUNT; ++e) {
        SCOPED_TRACE(e);
        Rendered<NotePlayer> r;
        EXPECT_FALSE(r.player->Ready()) << "nothing is made before the first notes";
        ASSERT_TRUE(r.player->PlayNotes(NotesOf(static_cast<SoundEffect>(e))));
        EXPECT_TRUE(r.player->Ready());
        // Renders for 0.8 s; the loudest sample in the first 0.7 s must pass 500.
        EXPECT_GT(Loudest(r.Render(800), 0, kPerSecond * 7 / 10), 500) << "heard at once";
    }
    // The two cases are volume 80 muted and volume 0 unmuted. In both, PlayNotes returns false and
    // no output is made.
    for (const auto& [volume, muted] : {std::pair{80, true}, {0, false}}) {
        Rendered<NotePlayer> r;
        r.player->SetVolume(volume, muted);
        EXPECT_FALSE(r.player->PlayNotes(NotesOf(SoundEffect::Hurt)));
        EXPECT_FALSE(r.player->Ready()) << "nothing to hear, nothing made";
    }
}

// Loudness follows the volume, also when it changes while the sound plays.
TEST(MusicPlayerTest, TheVolumeScalesThePieceAtOnce) {
    if (!HaveSoundFont()) GTEST_SKIP() << "no General MIDI soundfont installed";
    Rendered<MusicPlayer> full;
    full.player->SetVolume(100, false);
    ASSERT_TRUE(full.player->Play(Tune()));
    // Volume 100 gives the reference level for the same tune over the same 0.8 s stretch.
    const int loud = Loudest(full.Render(900), 0, kPerSecond * 8 / 10);

    Rendered<MusicPlayer> soft;
    soft.player->SetVolume(40, false);
    ASSERT_TRUE(soft.player->Play(Tune()));
    const int quiet = Loudest(soft.Render(900), 0, kPerSecond * 8 / 10);
    EXPECT_GT(loud, 1000);
    EXPECT_LT(quiet, loud / 3) << "volume 40 is far quieter than 100";
    EXPECT_GT(quiet, loud / 12) << "but not silent";

    Rendered<MusicPlayer> turned;
    ASSERT_TRUE(turned.player->Play(Tune()));
    Rendered<MusicPlayer>::Wait(300);
    // Muted after 300 ms of play: the file's first quarter second must be loud and its last 0.3 s
    // nearly silent.
    turned.player->SetVolume(80, true);
    EXPECT_TRUE(turned.player->Playing()) << "muted music plays on, unheard";
    const QByteArray raw = turned.Render(1300);
    EXPECT_GT(Loudest(raw, 0, kPerSecond / 4), 1000) << "the music before the change";
    EXPECT_LT(Loudest(raw, raw.size() - kPerSecond * 3 / 10, raw.size()), 50) << "and none after it";
}

TEST(MusicPlayerTest, ABrokenSoundFontMeansSilenceAtOnce) {
    QTemporaryDir dir;
    const QString broken = dir.filePath(QStringLiteral("broken.sf2"));
    QFile f(broken);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The file begins like a RIFF file but holds no soundfont, so loading it must fail.
    f.write("RIFF not really a soundfont, only its first word");
    f.close();
    MusicOutput output;
    output.soundFonts = {broken};
    MusicPlayer music(output);
    NotePlayer notes(output);
    EXPECT_FALSE(notes.PlayNotes(NotesOf(SoundEffect::Swing)));
    EXPECT_FALSE(music.Play(Tune()));
    EXPECT_FALSE(music.Ready());
    EXPECT_FALSE(notes.Ready());
    // Volume changes and Stop must still be callable on players that never got a synth.
    music.SetVolume(10, true);
    notes.SetVolume(10, true);
    music.Stop();
}

// The game's sound with its soundfont read ahead: music and effects each into a raw file.
struct Preloaded {
    Preloaded() {
        // The tune is written into the folder that the GameSound searches, which the lambda below
        // returns.
        QFile tune(QDir(out.path()).filePath(Music::FileNameFor(7)));
        if (tune.open(QIODevice::WriteOnly)) tune.write(Tune());
        // Music and effects go to separate files, so each can be measured on its own.
        sound.music().player().SetOutput(Output("music.raw"));
        sound.notes().SetOutput(Output("effects.raw"));
    }
    MusicOutput Output(const char* name) const {
        MusicOutput output;
        output.audioDriver = QStringLiteral("file");
        output.audioFile = out.filePath(QLatin1String(name));
        output.audioFileType = QStringLiteral("raw");
        return output;
    }
    bool WaitForPreload() {
        QElapsedTimer t;
        t.start();
        // Waits at most 10 s; the return value reports whether preloading finished in time.
        while (!sound.Preloaded() && t.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return sound.Preloaded();
    }
    QTemporaryDir out;
    // The lambda reads out, and members are built in declaration order, so out must stay declared
    // before sound.
    GameSound sound{[this] { return QStringList{out.path()}; }};
};

// Entering the game does not wait for the soundfont: the first map's piece
// waits for its synth and then plays from its start; an effect asked for
// before its synth is there is not heard, and the next one is.
TEST(SoundPreloadTest, MusicAskedForWhileTheSoundFontLoadsStartsOnceItIsThereEffectsMeanwhileAreNotHeard) {
    if (!HaveSoundFont()) GTEST_SKIP() << "no General MIDI soundfont installed";
    Preloaded p;
    MusicPlayer& player = p.sound.music().player();
    p.sound.Preload();
    // Right after Preload, the music player is waiting for the synth that is being loaded.
    EXPECT_TRUE(player.AwaitingSynth());
    QElapsedTimer asked;
    asked.start();
    p.sound.music().PlayMusic(Music::FileNameFor(7));
    EXPECT_LT(asked.elapsed(), 50) << "the piece does not wait for the soundfont";
    EXPECT_FALSE(p.sound.notes().PlayNotes(NotesOf(SoundEffect::Arrival))) << "no synth yet";
    EXPECT_FALSE(player.Playing());
    EXPECT_FALSE(player.Ready()) << "the audio device waits for the synth";

    ASSERT_TRUE(p.WaitForPreload());
    EXPECT_TRUE(player.Playing()) << "the piece started once its synth was there";
    EXPECT_TRUE(p.sound.music().Current().endsWith(QStringLiteral("music7.mid")));
    EXPECT_TRUE(p.sound.notes().PlayNotes(NotesOf(SoundEffect::Arrival)));
    Rendered<MusicPlayer>::Wait(700);
    player.Close();
    p.sound.notes().Close();
    for (const char* name : {"music.raw", "effects.raw"}) {
        QFile f(p.out.filePath(QLatin1String(name)));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name;
        // Both files must hold sound above 500 within their first half second.
        EXPECT_GT(Loudest(f.readAll(), 0, kPerSecond / 2), 500) << name << " is heard";
    }

    // A second Preload() changes nothing: the players keep what they have.
    p.sound.Preload();
    // A second Preload finds the synth in place and starts no new wait.
    EXPECT_FALSE(player.AwaitingSynth());
}

// What can go wrong while the soundfont loads: it is broken (silence, as
// without preloading), the output changes meanwhile (the loaded synth is given
// up and the new output is used), or the game ends before it is there.
TEST(SoundPreloadTest, ABrokenSoundFontAChangedOutputAndAnEarlyEndAreHandled) {
    if (!HaveSoundFont()) GTEST_SKIP() << "no General MIDI soundfont installed";
    {
        Preloaded p;
        const QString broken = p.out.filePath(QStringLiteral("broken.sf2"));
        QFile f(broken);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("RIFF not really a soundfont");
        f.close();
        // Each output is a copy, so adding the broken soundfont changes only what is handed to
        // SetOutput.
        for (MusicOutput output : {p.Output("music.raw"), p.Output("effects.raw")}) {
            output.soundFonts = {broken};
            if (output.audioFile.endsWith(QStringLiteral("music.raw")))
                p.sound.music().player().SetOutput(output);
            else
                p.sound.notes().SetOutput(output);
        }
        // Preloading the broken soundfont finishes, as WaitForPreload reports, but leaves both
        // players without a synth.
        p.sound.Preload();
        p.sound.music().PlayMusic(Music::FileNameFor(7));
        ASSERT_TRUE(p.WaitForPreload());
        EXPECT_FALSE(p.sound.music().player().Playing());
        EXPECT_FALSE(p.sound.music().player().Ready());
        EXPECT_FALSE(p.sound.notes().PlayNotes(NotesOf(SoundEffect::Swing)));
        p.sound.music().PlayMusic(Music::FileNameFor(7));
        EXPECT_FALSE(p.sound.music().player().Playing()) << "silence from then on";
    }
    {
        Preloaded p;
        MusicPlayer& player = p.sound.music().player();
        p.sound.Preload();
        // Changing the output during the load ends the wait, so the player builds its own synth
        // for other.raw.
        player.SetOutput(p.Output("other.raw"));
        EXPECT_FALSE(player.AwaitingSynth()) << "the synth loaded for the old output is given up";
        EXPECT_TRUE(player.Play(Tune()));
        EXPECT_TRUE(player.Playing()) << "made at once for the new output";
        ASSERT_TRUE(p.WaitForPreload());
        EXPECT_TRUE(player.Playing()) << "the synth loaded meanwhile does not replace it";
        player.Close();
        QFile other(p.out.filePath(QStringLiteral("other.raw")));
        EXPECT_TRUE(other.exists());
    }
    {
        Preloaded p;
        // The block ends right after music is asked for, while the soundfont may still be loading,
        // so GameSound is destroyed mid-load.
        p.sound.Preload();
        p.sound.music().PlayMusic(Music::FileNameFor(7));
    } // ends while loading: nothing is handed over to what is gone
}

TEST(MusicPlayerTest, NoSoundFontMeansSilence) {
    MusicOutput none;
    // This path does not exist, so no soundfont can load: Play fails, and Stop must still be
    // callable.
    none.soundFonts = {QStringLiteral("/nonexistent/none.sf2")};
    MusicPlayer player(none);
    EXPECT_FALSE(player.Play(Tune()));
    EXPECT_FALSE(player.Playing());
    EXPECT_FALSE(player.Ready());
    player.Stop();
}

} // namespace
} // namespace corvel::test

namespace corvel::test {
namespace {

// A MIDI file's head: the header chunk, then a first track holding `events`.
std::vector<std::uint8_t> MidiWith(std::vector<std::uint8_t> events, std::uint32_t trackLength = 0) {
    // Eighteen fixed bytes: the header chunk and the tag of the first track. The track length
    // follows, most significant byte first.
    std::vector<std::uint8_t> b{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 2, 1, 0xE0, 'M', 'T', 'r', 'k'};
    // A nonzero trackLength replaces the real event count, so the head can claim more bytes than
    // follow.
    const std::uint32_t n = trackLength ? trackLength : static_cast<std::uint32_t>(events.size());
    for (int shift : {24, 16, 8, 0}) b.push_back(static_cast<std::uint8_t>(n >> shift));
    b.insert(b.end(), events.begin(), events.end());
    return b;
}

TEST(MidiTitle, TheFirstTracksNameBeforeAnyNoteIsThePiecesTitle) {
    const std::vector<std::uint8_t> tempo{0, 0xFF, 0x51, 3, 7, 0xA1, 0x20};
    const std::vector<std::uint8_t> title{0, 0xFF, 0x03, 4, 'D', 'e', 'e', 'p'};
    std::vector<std::uint8_t> both = tempo;
    both.insert(both.end(), title.begin(), title.end());
    // The title is found both after a tempo event and when it comes first.
    EXPECT_EQ(MidiTitle(MidiWith(both)), "Deep");
    EXPECT_EQ(MidiTitle(MidiWith(title)), "Deep");

    const struct {
        const char* what;
        std::vector<std::uint8_t> bytes;
    } untitled[] = {
        {"no file", {}},
        {"not MIDI", {'R', 'I', 'F', 'F', 0, 0, 0, 4}},
        {"no name", MidiWith(tempo)},
        {"a note first", MidiWith({0, 0x90, 60, 90, 0, 0xFF, 0x03, 1, 'X'})},
        {"a name longer than the file", MidiWith({0, 0xFF, 0x03, 40, 'D'})},
        {"a track longer than the file", MidiWith({0, 0xFF, 0x03}, 1000)},
        {"a length that never ends", MidiWith({0, 0xFF, 0x03, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF})},
    };
    // Every case, from an empty file to a name length that never ends, must give no title at all.
    for (const auto& c : untitled) EXPECT_EQ(MidiTitle(c.bytes), std::nullopt) << c.what;
}

} // namespace
} // namespace corvel::test
