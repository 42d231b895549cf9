#pragma once

#include <QString>
#include <QStringList>
#include <functional>

#include "platform/MusicPlayer.h"

namespace corvel {

// The background music of the maps. One piece at a time, played once.
class Music {
public:
    // Gives the folders searched for a music file, in order, when a piece starts.
    using FolderList = std::function<QStringList()>;
    explicit Music(FolderList searchFolders, MusicOutput output = {});

    // "music7.mid" for music number 7.
    static QString FileNameFor(int musicNumber);
    // The first existing file of that name in the search folders; empty when none.
    QString Resolve(const QString& fileName) const;

    // Stops what plays and plays the named file once. A missing or unreadable
    // file, or no way to make sound, leaves silence and says nothing.
    void PlayMusic(const QString& fileName);
    void StopMusic();

    // The file last started, empty after StopMusic() or a failed start.
    const QString& Current() const { return current_; }
    MusicPlayer& player() { return player_; }

private:
    FolderList folders_;
    MusicPlayer player_;
    QString current_;
};

} // namespace corvel
