/*
 * Decides where the client reads the game's data and where it writes its own files; a folder
 * counts as holding game data when it contains tiles.bmp. ChooseClientFolders makes this choice
 * from three given paths. LocateClientFolders supplies those paths for the running executable, and
 * PrepareProgramFolder then creates the program folder and seeds its Data.ini. Two helpers test
 * for a file and find or create a subfolder regardless of letter case.
 */
#include "platform/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace corvel {

namespace {
// The one sheet every game has; it tells a folder of game data from any other.
const QString kMarkerSheet = QStringLiteral("tiles.bmp");
// The settings file copied from the data folder on first start.
const QString kSettingsFile = QStringLiteral("Data.ini");

// An empty path is rejected before QDir could read it as the current folder.
bool HoldsGameData(const QString& folder) {
    return !folder.isEmpty() && QFileInfo(QDir(folder).filePath(kMarkerSheet)).isFile();
}
} // namespace

QString ExecutableFolder() {
    return QCoreApplication::applicationDirPath();
}

bool ProgramFileExists(const QString& folder, const QString& name) {
    QString relative = name;
    // Backslashes become slashes, so a name such as "maps\\a.map" still reaches the subfolder.
    relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QFileInfo info(QDir(folder).filePath(relative));
    return info.exists() && info.isFile() && !info.isHidden();
}

QString EnsureFolderPresent(const QString& folder, const QString& name) {
    const QDir dir(folder);
    // Hidden and system entries are listed too, so an existing hidden entry is found rather than
    // created again.
    const auto entries = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& entry : entries)
        if (entry.toLower() == name) return entry;
    dir.mkdir(name);
    return name;
}

ClientFolders ChooseClientFolders(const QString& executableFolder, const QString& installedData,
                                  const QString& userData) {
    ClientFolders folders;
    // The installed layout is chosen only when the executable's folder lacks the sheets and the
    // installed folder has them; a build folder holding tiles.bmp keeps everything beside the
    // executable.
    const bool installed = !HoldsGameData(executableFolder) && HoldsGameData(installedData);
    folders.data = installed ? QDir::cleanPath(installedData) : executableFolder;
    const bool writable = QFileInfo(executableFolder).isWritable();
    // An executable folder that cannot be written sends the client's own files to `userData`.
    folders.program = (!installed && writable) ? executableFolder : userData;
    return folders;
}

ClientFolders LocateClientFolders(const QString& relativeDataFolder) {
    const QString executable = ExecutableFolder();
    const QString user = QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
                             .filePath(QStringLiteral("corvel"));
    return ChooseClientFolders(executable, QDir(executable).filePath(relativeDataFolder), user);
}

bool PrepareProgramFolder(const ClientFolders& folders, QString& error) {
    // A single shared folder already exists and already holds any shipped settings.
    if (folders.program == folders.data) return true;
    if (!QDir().mkpath(folders.program)) {
        error = QStringLiteral("cannot create the folder %1").arg(folders.program);
        return false;
    }
    const QString settings = QDir(folders.program).filePath(kSettingsFile);
    const QString shipped = QDir(folders.data).filePath(kSettingsFile);
    // A failed copy leaves the client without settings, as if none had been shipped.
    if (!QFileInfo::exists(settings) && QFileInfo(shipped).isFile() && QFile::copy(shipped, settings))
        QFile(settings).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                       QFile::ReadOther);
    return true;
}

} // namespace corvel
