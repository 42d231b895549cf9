#pragma once

#include <QString>

// Files and folders of the program's folder.
namespace corvel {

// Folder of the running executable.
QString ExecutableFolder();

// True when an ordinary, non-hidden file called `name` exists in `folder`.
// `name` may name a subfolder with either slash.
bool ProgramFileExists(const QString& folder, const QString& name);

// Makes sure an entry called `name` exists in `folder`, matching the name
// without regard to letter case (an existing file of that name counts too).
// Returns the entry's actual name, so later paths use it.
QString EnsureFolderPresent(const QString& folder, const QString& name);

// Where the client keeps what it writes and where it reads the game's data.
struct ClientFolders {
    // Data.ini, "maps" and "music": the user must be able to write here.
    QString program;
    // The graphics sheets and the music supplied with the game.
    QString data;
};

// A client beside its sheets in a folder it can write to (a build folder,
// an unpacked archive) uses that one folder for everything. An installed
// client finds the sheets in `installedData` and keeps its own files in
// `userData`, which it cannot share with other users or write beside /usr/bin.
ClientFolders ChooseClientFolders(const QString& executableFolder, const QString& installedData,
                                  const QString& userData);

// The folders of the running client: the installed data folder lies at
// `relativeDataFolder` from the executable's folder, the user's own one in
// the XDG data folder (~/.local/share/corvel).
ClientFolders LocateClientFolders(const QString& relativeDataFolder);

// Creates the program folder when it is not the data folder and, on first
// start, gives it a copy of the data folder's Data.ini. False with `error`
// set when the folder cannot be made.
bool PrepareProgramFolder(const ClientFolders& folders, QString& error);

} // namespace corvel
