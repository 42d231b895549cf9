#include <QCheckBox>
#include <QLabel>
#include <QScrollBar>

#include "game/ChatLog.h"
#include "platform/IniFile.h"
#include "tests/windows/WindowsFixture.h"
#include "windows/OptionsWindow.h"

// The keys no text uses: F9 mutes, F10 opens the sound options.
namespace corvel::test {
namespace {

class Options : public WindowsFixture {
protected:
    void Press(int key) { QTest::keyClick(&window(), static_cast<Qt::Key>(key)); }
    QString LastChat() {
        ChatLog& log = window().chatLog();
        return log.LineCount() ? log.LineText(log.LineCount() - 1) : QString();
    }
    OptionsWindow* Open() {
        Press(Qt::Key_F10);
        return window().findChild<OptionsWindow*>(QStringLiteral("frmOptions"));
    }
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
    options->scrlEffectsVolume->setValue(60);
    EXPECT_EQ(effects().Volume(), 60);
    EXPECT_EQ(Ini("EffectsVolume"), "5");
    options->scrlEffectsVolume->setSliderDown(false);
    EXPECT_EQ(Ini("EffectsVolume"), "60");

    options->picClose->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(window().findChild<OptionsWindow*>(QStringLiteral("frmOptions")), nullptr);
    EXPECT_EQ(state().Sound, (SoundSettings{90, 60, true}));
}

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

} // namespace
} // namespace corvel::test
