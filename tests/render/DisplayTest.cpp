/*
 * Tests the Display lifecycle. CreateDisplay loads three bitmap sheets from a directory and makes
 * a 512-by-384 back buffer. A missing or unreadable sheet shows one message through the dialog
 * service and calls the exit service. RestoreSurfaces reads the sheets from disk again, and
 * ReleaseDisplay can be called at any time. SurfacesLost reports whether there are no usable
 * sheets. ComposeFrame on a display without surfaces leaves the back buffer null instead of
 * drawing.
 */
#include <QDir>
#include <QFile>

#include "RenderFixture.h"

namespace corvel::test {
namespace {

// This is the same text the display passes to the dialog service.
const QString kMissing = QString::fromLatin1(Display::MISSING_GRAPHICS_MESSAGE);

TEST(DisplayLoad, LoadsTheThreeSheetsAndAnEmptyBackBuffer) {
    QTemporaryDir dir;
    WriteSheets(dir.path());
    ScriptedDialogService dialogs;
    RecordingExitService exits;
    Display display(dir.path(), dialogs, exits);
    ASSERT_TRUE(display.CreateDisplay());
    EXPECT_TRUE(dialogs.texts.isEmpty());
    EXPECT_EQ(exits.calls, 0);
    EXPECT_FALSE(display.SurfacesLost());
    EXPECT_EQ(display.BackBuffer().size(), QSize(512, 384));
    EXPECT_EQ(display.Sheet(SheetKind::Tiles).size(), QSize(224, 96));
    EXPECT_EQ(display.Sheet(SheetKind::Sprites).size(), QSize(384, 96));
    EXPECT_EQ(display.Sheet(SheetKind::Items).size(), QSize(32, 192));
}

// Each sheet missing on its own, and a file that is not a bitmap at all.
TEST(DisplayLoad, MissingOrUnreadableSheetShowsTheMessageThenExits) {
    // Three sheets, each either missing or unreadable: six cases with the same outcome.
    for (const char* name : {"tiles.bmp", "sprites.bmp", "items.bmp"}) {
        for (bool garbage : {false, true}) {
            SCOPED_TRACE(std::string(name) + (garbage ? " unreadable" : " missing"));
            QTemporaryDir dir;
            WriteSheets(dir.path());
            const QString path = QDir(dir.path()).filePath(name);
            ASSERT_TRUE(QFile::remove(path));
            if (garbage) {
                QFile f(path);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                // The file exists but holds no bitmap, and it is reported exactly like a missing
                // one.
                f.write("not a bitmap");
            }
            ScriptedDialogService dialogs;
            RecordingExitService exits;
            Display display(dir.path(), dialogs, exits);
            EXPECT_FALSE(display.CreateDisplay());
            EXPECT_EQ(dialogs.texts, QStringList{kMissing});
            // Each failure shows the message once and calls exit once; CreateDisplay still returns
            // false so the caller can stop.
            EXPECT_EQ(exits.calls, 1);
            EXPECT_TRUE(display.SurfacesLost());
            // A frame composed anyway draws nothing and does not crash.
            ClientState state;
            ComposeFrame(display, state, FrameContext{});
            EXPECT_TRUE(display.BackBuffer().isNull());
        }
    }
}

TEST(DisplayLoad, RestoreRereadsTheSheetsFromDisk) {
    QTemporaryDir dir;
    ScriptedDialogService dialogs;
    RecordingExitService exits;
    Display display(dir.path(), dialogs, exits);
    // The directory is still empty, so there is nothing to load and the surfaces count as lost.
    EXPECT_FALSE(display.CreateDisplay()); // nothing there yet
    ASSERT_TRUE(display.SurfacesLost());

    WriteSheets(dir.path());
    ASSERT_TRUE(display.RestoreSurfaces());
    EXPECT_FALSE(display.SurfacesLost());

    QImage changed = MakeTileSheet();
    // Tiles are refilled with one colour so the next restore can be seen to read the file, not a
    // cached copy.
    changed.fill(qRgb(1, 2, 3));
    ASSERT_TRUE(changed.save(QDir(dir.path()).filePath("tiles.bmp"), "BMP"));
    ASSERT_TRUE(display.RestoreSurfaces());
    EXPECT_EQ(Px(display.Sheet(SheetKind::Tiles), 5, 5), qRgb(1, 2, 3));

    // A sheet that vanished later: message and exit, the surfaces in use stay.
    ASSERT_TRUE(QFile::remove(QDir(dir.path()).filePath("items.bmp")));
    dialogs.texts.clear();
    EXPECT_FALSE(display.RestoreSurfaces());
    EXPECT_EQ(dialogs.texts, QStringList{kMissing});
    // A failed restore keeps the sheets already loaded, so the surfaces are not reported as lost.
    EXPECT_FALSE(display.SurfacesLost());
}

TEST(DisplayLoad, ReleaseIsHarmlessAndLeavesNothingToDrawOn) {
    QTemporaryDir dir;
    WriteSheets(dir.path());
    ScriptedDialogService dialogs;
    RecordingExitService exits;
    Display never(dir.path(), dialogs, exits);
    // Releasing a display that was never created, even twice, changes nothing.
    never.ReleaseDisplay();
    never.ReleaseDisplay();
    EXPECT_FALSE(never.SurfacesLost());

    Display display(dir.path(), dialogs, exits);
    ASSERT_TRUE(display.CreateDisplay());
    display.ReleaseDisplay();
    EXPECT_FALSE(display.IsCreated());
    EXPECT_FALSE(display.SurfacesLost());
    ClientState state;
    ComposeFrame(display, state, FrameContext{});
    // Once released there is no back buffer, and composing draws nothing.
    EXPECT_TRUE(display.BackBuffer().isNull());
}

// A copy of the back buffer someone kept is a snapshot, not a window onto later frames.
TEST_F(RenderTest, KeptCopyOfTheBackBufferIsNotPaintedOver) {
    // The copy is taken before the map changes.
    const QImage first = Compose();
    state.CurrentMap.Tile.at(0, 0).Ground = 8;
    Compose();
    EXPECT_EQ(Px(first, 20, 20), TileColour(0, 0));
    // Ground 8 in a sheet seven cells wide is column 1 of row 1.
    EXPECT_EQ(Px(display->BackBuffer(), 20, 20), TileColour(1, 1));
}

} // namespace
} // namespace corvel::test
