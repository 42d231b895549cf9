#include "sound/Music.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace corvel {

namespace {
// Far above any tune shipped with a game; a bigger file is not read at all.
constexpr qint64 kLargestMusicFile = 4 * 1024 * 1024;
} // namespace

Music::Music(FolderList searchFolders, MusicOutput output)
    : folders_(std::move(searchFolders)), player_(std::move(output)) {}

QString Music::FileNameFor(int musicNumber) {
    return QStringLiteral("music%1.mid").arg(musicNumber);
}

QString Music::Resolve(const QString& fileName) const {
    // Only plain names are looked up; a name that reaches into another folder is not ours.
    if (fileName.isEmpty() || fileName.contains(QLatin1Char('/')) || fileName.contains(QLatin1Char('\\')) ||
        fileName == QStringLiteral("..") || fileName == QStringLiteral("."))
        return {};
    for (const QString& folder : folders_()) {
        const QFileInfo info(QDir(folder).filePath(fileName));
        if (info.isFile()) return info.absoluteFilePath();
    }
    return {};
}

void Music::PlayMusic(const QString& fileName) {
    StopMusic();
    const QString path = Resolve(fileName);
    if (path.isEmpty()) return;
    QFile file(path);
    if (file.size() > kLargestMusicFile || !file.open(QIODevice::ReadOnly)) return;
    if (player_.Play(file.readAll())) current_ = path;
}

void Music::StopMusic() {
    player_.Stop();
    current_.clear();
}

} // namespace corvel
