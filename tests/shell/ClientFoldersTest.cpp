// Where the client keeps its files: beside itself when run from a folder of its
// own, in the user's data folder when installed.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <unistd.h>

#include "game/GameWindow.h"
#include "platform/ProgramFolder.h"
#include "sound/Music.h"
#include "tests/support/TestClient.h"

namespace corvel::test {

namespace {

void WriteFile(const QString& path, const QByteArray& content = "x") {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content);
}

QByteArray ReadFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// An installed tree: prefix/bin holds the program, prefix/share/corvel the game's data.
struct InstalledTree {
    QTemporaryDir root;
    QString bin() const { return root.filePath("usr/bin"); }
    QString data() const { return root.filePath("usr/share/corvel"); }
    QString user() const { return root.filePath("home/.local/share/corvel"); }
    InstalledTree() {
        QDir().mkpath(bin());
        WriteFile(data() + "/tiles.bmp");
    }
};

TEST(ClientFolders, ChoiceFollowsWhereTheSheetsAreAndWhoMayWrite) {
    InstalledTree tree;
    const QString relative = "../share/corvel";

    // Installed: sheets in the shared folder, own files in the user's folder.
    ClientFolders installed = ChooseClientFolders(tree.bin(), tree.bin() + "/" + relative, tree.user());
    EXPECT_EQ(installed.data, tree.data());
    EXPECT_EQ(installed.program, tree.user());

    // A build folder or unpacked archive: sheets beside the program, everything there.
    WriteFile(tree.bin() + "/tiles.bmp");
    ClientFolders portable = ChooseClientFolders(tree.bin(), tree.bin() + "/" + relative, tree.user());
    EXPECT_EQ(portable.data, tree.bin());
    EXPECT_EQ(portable.program, tree.bin());

    // No sheets anywhere: as before, the program's folder (which then reports the missing graphics).
    QTemporaryDir bare;
    ClientFolders nothing = ChooseClientFolders(bare.path(), bare.filePath("../share/corvel"), tree.user());
    EXPECT_EQ(nothing.data, bare.path());
    EXPECT_EQ(nothing.program, bare.path());

    if (::geteuid() != 0) { // root may write anywhere
        QFile::setPermissions(tree.bin(), QFile::ReadOwner | QFile::ExeOwner);
        ClientFolders readOnly = ChooseClientFolders(tree.bin(), tree.bin() + "/" + relative, tree.user());
        QFile::setPermissions(tree.bin(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        EXPECT_EQ(readOnly.data, tree.bin());
        EXPECT_EQ(readOnly.program, tree.user());
    }
}

TEST(ClientFolders, FirstStartMakesTheUserFolderWithTheShippedSettingsOnce) {
    InstalledTree tree;
    WriteFile(tree.data() + "/Data.ini", "[Settings]\r\nIP=127.0.0.1\r\n");
    const ClientFolders folders{tree.user(), tree.data()};
    QString error;
    ASSERT_TRUE(PrepareProgramFolder(folders, error)) << error.toStdString();
    EXPECT_EQ(ReadFile(tree.user() + "/Data.ini"), "[Settings]\r\nIP=127.0.0.1\r\n");

    // The user's own settings are never replaced.
    WriteFile(tree.user() + "/Data.ini", "[Settings]\r\nIP=example.org\r\n");
    ASSERT_TRUE(PrepareProgramFolder(folders, error));
    EXPECT_EQ(ReadFile(tree.user() + "/Data.ini"), "[Settings]\r\nIP=example.org\r\n");

    // A folder that cannot be made is reported (a file stands in its way).
    WriteFile(tree.root.filePath("blocked"));
    EXPECT_FALSE(PrepareProgramFolder({tree.root.filePath("blocked/corvel"), tree.data()}, error));
    EXPECT_TRUE(error.contains("blocked/corvel")) << error.toStdString();
}

TEST(ClientFolders, InstalledClientWritesOnlyItsOwnFolderAndPrefersTheUsersMusic) {
    InstalledTree tree;
    WriteFile(tree.data() + "/music/music1.mid", "shipped");
    WriteFile(tree.data() + "/music/music2.mid", "shipped");
    TestClient t;
    t.useDataFolder(tree.data());
    Client& c = t.start();

    EXPECT_TRUE(QFileInfo(t.path("maps")).isDir());
    EXPECT_TRUE(QFileInfo(t.path("music")).isDir());
    EXPECT_FALSE(QFileInfo::exists(tree.data() + "/maps"));
    EXPECT_EQ(c.dataFolder(), tree.data());
    EXPECT_EQ(c.settingsPath(), t.path("Data.ini"));

    WriteFile(t.path("music/music1.mid"), "own");
    Music music([&c] { return c.musicSearchFolders(); });
    EXPECT_EQ(ReadFile(music.Resolve("music1.mid")), "own");
    EXPECT_EQ(ReadFile(music.Resolve("music2.mid")), "shipped");
    EXPECT_EQ(music.Resolve("music3.mid"), "");

    // The sheets come from the data folder.
    for (const char* name : {"tiles.bmp", "sprites.bmp", "items.bmp"}) {
        QImage sheet(64, 64, QImage::Format_RGB32);
        sheet.fill(Qt::gray);
        ASSERT_TRUE(sheet.save(tree.data() + "/" + name, "BMP"));
    }
    EXPECT_TRUE(c.gameWindow().display().CreateDisplay());
    EXPECT_TRUE(t.dialogs.texts.isEmpty());
    c.gameWindow().ReleaseDisplay();
}

} // namespace

} // namespace corvel::test
