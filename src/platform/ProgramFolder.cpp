#include "platform/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace corvel {

QString ExecutableFolder() {
    return QCoreApplication::applicationDirPath();
}

bool ProgramFileExists(const QString& folder, const QString& name) {
    QString relative = name;
    relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QFileInfo info(QDir(folder).filePath(relative));
    return info.exists() && info.isFile() && !info.isHidden();
}

QString EnsureFolderPresent(const QString& folder, const QString& name) {
    const QDir dir(folder);
    const auto entries = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& entry : entries)
        if (entry.toLower() == name) return entry;
    dir.mkdir(name);
    return name;
}

} // namespace corvel
