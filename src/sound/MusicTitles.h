#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

// The names of the pieces of music, for the map editor's choice of a map's
// music by name.
namespace corvel {

// The title a MIDI file gives itself: the name (meta event 3) of its first
// track, found before that track's first note. nullopt when the bytes hold
// no such name or are no MIDI file; never reads past their end.
std::optional<std::string> MidiTitle(std::span<const std::uint8_t> bytes);

// Every music number from 0 to 255 with a file in the search folders (the
// first found, as the game plays it), and its name: the file's title, else
// its file name.
std::vector<std::pair<int, QString>> MusicChoices(const QStringList& searchFolders);

} // namespace corvel
