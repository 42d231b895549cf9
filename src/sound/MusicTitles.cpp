/*
 * Finds the title a MIDI file gives in its first track's opening meta events, and lists music
 * numbers with their titles. MidiTitle checks the header chunk, moves to the first track, and
 * walks meta events bounded by both the track length and the bytes given. MusicChoices feeds it
 * the first 4096 bytes of each file it finds.
 */
#include "sound/MusicTitles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "sound/Music.h"

namespace corvel {

namespace {

// A MIDI variable-length number at `at`; false when it runs off the end.
bool ReadVarLen(std::span<const std::uint8_t> bytes, std::size_t& at, std::uint32_t& value) {
    value = 0;
    // At most four bytes are read, as MIDI allows: 0x81 0x00 gives 128, and a fourth byte with its
    // top bit still set fails.
    for (int i = 0; i < 4; ++i) {
        if (at >= bytes.size()) return false;
        const std::uint8_t b = bytes[at++];
        value = (value << 7) | (b & 0x7Fu);
        if ((b & 0x80u) == 0) return true;
    }
    return false;
}

std::uint32_t BigEndian32(std::span<const std::uint8_t> bytes, std::size_t at) {
    return (std::uint32_t{bytes[at]} << 24) | (std::uint32_t{bytes[at + 1]} << 16) |
           (std::uint32_t{bytes[at + 2]} << 8) | std::uint32_t{bytes[at + 3]};
}

// Requires the whole eight-byte chunk header, so the length read at at + 4 is always in range.
bool Tag(std::span<const std::uint8_t> bytes, std::size_t at, const char* tag) {
    return at + 8 <= bytes.size() &&
           std::equal(tag, tag + 4, bytes.begin() + static_cast<std::ptrdiff_t>(at));
}

} // namespace

std::optional<std::string> MidiTitle(std::span<const std::uint8_t> bytes) {
    if (!Tag(bytes, 0, "MThd")) return std::nullopt;
    // The header length is added in 64 bits, so a huge stored length cannot wrap round before the
    // size check.
    const std::uint64_t headerEnd = 8 + std::uint64_t{BigEndian32(bytes, 4)};
    if (headerEnd > bytes.size() || !Tag(bytes, static_cast<std::size_t>(headerEnd), "MTrk"))
        return std::nullopt;
    std::size_t at = static_cast<std::size_t>(headerEnd) + 8;
    const std::uint64_t trackEnd =
        at + std::uint64_t{BigEndian32(bytes, static_cast<std::size_t>(headerEnd) + 4)};
    // A track that claims more bytes than were given is cut to what is there, as happens with a
    // 4096-byte head.
    const std::size_t end = static_cast<std::size_t>(std::min<std::uint64_t>(trackEnd, bytes.size()));
    const auto track = bytes.first(end);
    // Only the meta events that open the track: a title comes before the music.
    while (at + 1 < track.size()) {
        std::uint32_t delta = 0;
        // Anything other than a meta event (0xFF) ends the search with no title.
        if (!ReadVarLen(track, at, delta) || at + 1 >= track.size() || track[at] != 0xFF) return std::nullopt;
        const std::uint8_t type = track[at + 1];
        at += 2;
        std::uint32_t length = 0;
        if (!ReadVarLen(track, at, length) || length > track.size() - at) return std::nullopt;
        if (type == 0x03 && length > 0)
            return std::string(reinterpret_cast<const char*>(track.data() + at), length);
        at += length;
    }
    return std::nullopt;
}

std::vector<std::pair<int, QString>> MusicChoices(const QStringList& searchFolders) {
    std::vector<std::pair<int, QString>> choices;
    // For each number the folders are tried in order, and the first file that opens ends the
    // search for that number.
    for (int n = 0; n <= 255; ++n) {
        const QString fileName = Music::FileNameFor(n);
        for (const QString& folder : searchFolders) {
            QFile file(QDir(folder).filePath(fileName));
            if (!QFileInfo(file).isFile() || !file.open(QIODevice::ReadOnly)) continue;
            // A title is in the first bytes; a huge file is not read whole for it.
            const QByteArray head = file.read(4096);
            const auto title = MidiTitle(std::span(reinterpret_cast<const std::uint8_t*>(head.constData()),
                                                   static_cast<std::size_t>(head.size())));
            choices.emplace_back(
                n,
                title ? QString::fromLatin1(title->data(), static_cast<qsizetype>(title->size())) : fileName);
            break;
        }
    }
    return choices;
}

} // namespace corvel
