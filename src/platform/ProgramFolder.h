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

} // namespace corvel
