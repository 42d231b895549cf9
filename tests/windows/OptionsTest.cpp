/*
 * Checks the function keys the main window handles itself. F10 opens a non-modal options window
 * whose sliders and mute box change the players at once and save to the settings file, F9 toggles
 * mute with a chat notice, and F12 writes the drawn map view as a PNG. The fixture reads results
 * back through the chat log, the music and effects players, the client state and the Settings
 * section of the INI file. Screenshot tests run a game pass first so the view has been drawn
 * before F12.
 */
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QRegularExpression>
#include <QScrollBar>

#include "game/ChatLog.h"
#include "game/Screenshot.h"
#include "platform/IniFile.h"
#include "render/MapView.h"
#include "tests/windows/WindowsFixture.h"
#include "windows/OptionsWindow.h"

// The keys no text uses: F9 mutes, F10 opens the sound options, F12 keeps a
// picture of the map view.
namespace corvel::test {
namespace {

class Options : public WindowsFixture {
protected:
    void Press(int key) { QTest::keyClick(&window(), static_cast<Qt::Key>(key)); }
    // Returns the newest chat line, or an empty string when the log has none, so a test can read
    // the notice a key just produced.
    QString LastChat() {
        ChatLog& log = window().chatLog();
        return log.LineCount() ? log.LineText(log.LineCount() - 1) : QString();
    }
    // A second F10 must give back the same window, so the window is looked up by the object name
    // frmOptions each time.
    OptionsWindow* Open() {
        Press(Qt::Key_F10);
        return window().findChild<OptionsWindow*>(QStringLiteral("frmOptions"));
    }
    // Reads the value as written to disk, which shows that a change was saved and not only
    // applied.
    std::string Ini(const char* key) {
        return ReadIniValue(client().settingsPath().toStdString(), "Settings", key);
    }
    MusicPlayer& music() { return window().music().player(); }
    NotePlayer& effects() { return window().sound().notes(); }
};

TEST_F(Options, F10OpensTheOptionsBesideTheMapAndEveryChangeIsHeardAndKeptAtOnce) {
    OptionsWindow* options = Open();
    ASSERT_NE(options, nullptr);
    EXPECT_TRUE(options->isVisible());
    EXPECT_FALSE(options->isModal()) << "the game goes on";
    EXPECT_EQ(Open(), options) << "a second F10 finds the open window";
    // The defaults are music volume 80, shown with a leading space, and sound not muted.
    EXPECT_EQ(options->scrlMusicVolume->value(), 80);
    EXPECT_EQ(options->lblMusicVolume->text(), " 80");
    EXPECT_FALSE(options->chkMute->isChecked());

    // Every control is named by its caption.
    EXPECT_EQ(options->scrlMusicVolume->accessibleName(), "Music volume");
    EXPECT_EQ(options->scrlEffectsVolume->accessibleName(), "Effects volume");
    EXPECT_EQ(options->chkMute->accessibleName(), options->chkMute->text());
    EXPECT_EQ(options->picClose->accessibleName(), "Close");
    for (auto* label : options->findChildren<QLabel*>()) {
        if (label->buddy()) {
            EXPECT_EQ(label->buddy()->accessibleName(), label->text());
        }
    }

    options->scrlMusicVolume->setFocus();
    // PageDown moves the slider one page, from 80 to 90 here, and the new value reaches the label,
    // the player, the state and the file in one step.
    QTest::keyClick(options->scrlMusicVolume, Qt::Key_PageDown);
    EXPECT_EQ(options->lblMusicVolume->text(), " 90");
    EXPECT_EQ(music().Volume(), 90);
    EXPECT_EQ(state().Sound.musicVolume, 90);
    EXPECT_EQ(Ini("MusicVolume"), "90");

    options->scrlEffectsVolume->setValue(5);
    EXPECT_EQ(effects().Volume(), 5);
    EXPECT_EQ(Ini("EffectsVolume"), "5");
    options->chkMute->click();
    EXPECT_TRUE(music().Muted());
    EXPECT_TRUE(effects().Muted());
    EXPECT_EQ(Ini("Mute"), "1");

    // Dragging tries values out; letting go keeps the last.
    options->scrlEffectsVolume->setSliderDown(true);
    // While the slider is held down, each value is heard but the file keeps 5; releasing it writes
    // 60.
    options->scrlEffectsVolume->setValue(60);
    EXPECT_EQ(effects().Volume(), 60);
    EXPECT_EQ(Ini("EffectsVolume"), "5");
    options->scrlEffectsVolume->setSliderDown(false);
    EXPECT_EQ(Ini("EffectsVolume"), "60");

    options->picClose->click();
    // Closing uses deferred deletion, so posted DeferredDelete events are run before checking that
    // frmOptions is gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(window().findChild<OptionsWindow*>(QStringLiteral("frmOptions")), nullptr);
    // The state keeps music 90, effects 60 and muted after the window is deleted.
    EXPECT_EQ(state().Sound, (SoundSettings{90, 60, true}));
}

// F9 flips mute on both players, saves Mute=1 and reports in the chat log, and it is neither taken
// as typed text nor sent.
TEST_F(Options, F9MutesAndUnmutesAndTypesNothing) {
    Press(Qt::Key_F9);
    EXPECT_TRUE(music().Muted());
    EXPECT_TRUE(effects().Muted());
    EXPECT_TRUE(state().Sound.muted);
    EXPECT_EQ(Ini("Mute"), "1");
    EXPECT_EQ(LastChat(), "Sound muted (F9 turns it back on).");
    Press(Qt::Key_F9);
    EXPECT_FALSE(music().Muted());
    EXPECT_FALSE(effects().Muted());
    EXPECT_EQ(LastChat(), "Sound on.");
    EXPECT_TRUE(state().TypedLine.empty());
    EXPECT_TRUE(Sent().empty());
}

TEST_F(Options, F12SavesTheMapViewAsShownAndSaysWhere) {
    // Runs one pass first so the screen holds an image to compare.
    window().loop().RunPass();
    Press(Qt::Key_F12);
    const QDir folder(QDir(client().programFolder()).filePath("screenshots"));
    const QStringList files = folder.entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^corvel-\\d{4}-\\d\\d-\\d\\d-\\d{6}\\.png$"))
                    .match(files[0])
                    .hasMatch())
        << files[0].toStdString();
    const QImage saved(folder.filePath(files[0]));
    const int scale = window().screen().Scale();
    // The file is the 512 by 384 view times the current scale, and pixel for pixel what the screen
    // shows.
    EXPECT_EQ(saved.size(), QSize(512 * scale, 384 * scale));
    EXPECT_EQ(saved.convertToFormat(QImage::Format_RGB32),
              window().screen().ShownImage().convertToFormat(QImage::Format_RGB32));
    EXPECT_EQ(LastChat(), "Screenshot saved to " + QDir::toNativeSeparators(folder.filePath(files[0])) + ".");

    // At 2x the picture is the view as shown: every map pixel a 2 by 2 block.
    SizeForScale(2);
    // At scale 2, each back-buffer pixel at (x,y) must appear at (2x,2y) and (2x+1,2y+1); the
    // point (511,383) checks the last block, at 1022..1023 and 766..767.
    ASSERT_EQ(window().screen().Scale(), 2);
    window().loop().RunPass();
    Press(Qt::Key_F12);
    QStringList second = folder.entryList(QDir::Files);
    // The second file must not overwrite the first, and removing the first name leaves just the
    // new one.
    ASSERT_EQ(second.size(), 2) << "a second picture keeps the first";
    second.removeAll(files[0]);
    ASSERT_EQ(second.size(), 1);
    const QImage large = QImage(folder.filePath(second[0])).convertToFormat(QImage::Format_RGB32);
    const QImage frame = window().display().BackBuffer().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(large.size(), QSize(1024, 768));
    for (const QPoint at : {QPoint(0, 0), QPoint(100, 57), QPoint(511, 383)})
        for (const QPoint d : {QPoint(0, 0), QPoint(1, 1)})
            EXPECT_EQ(large.pixel(at * 2 + d), frame.pixel(at)) << at.x() << "," << at.y();
    EXPECT_TRUE(Sent().empty());
}

TEST_F(Options, AScreenshotThatCannotBeWrittenSaysSoAndTheGameGoesOn) {
    // A plain file named screenshots stands where the folder would go, so saving fails.
    QFile blocker(QDir(client().programFolder()).filePath("screenshots"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
    blocker.close();
    window().loop().RunPass();
    Press(Qt::Key_F12);
    EXPECT_EQ(LastChat(),
              "The screenshot could not be saved in " +
                  QDir::toNativeSeparators(QDir(client().programFolder()).filePath("screenshots")) + ".");
    // The failure line is red, and a further game pass shows the game is still active.
    EXPECT_EQ(window().chatLog().LineColour(window().chatLog().LineCount() - 1), QColor(255, 0, 0));
    window().loop().RunPass();
    EXPECT_TRUE(state().GameActive);
}

// The name is corvel- followed by the date and the time to the second; a count, when given, is
// added after a hyphen before .png.
TEST(ScreenshotNames, DateAndTimeInTheNameAndACountForTheSameSecond) {
    const QDateTime when(QDate(2025, 3, 9), QTime(20, 15, 2));
    EXPECT_EQ(ScreenshotFileName(when), "corvel-2025-03-09-201502.png");
    EXPECT_EQ(ScreenshotFileName(when, 2), "corvel-2025-03-09-201502-2.png");
}

} // namespace
} // namespace corvel::test
