#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

#include "model/Records.h"

// The cached map file: one MapRecord, fields in order, packed, little-endian.
namespace corvel {

inline constexpr std::size_t MAP_FILE_SIZE = 2924;
inline constexpr std::size_t MAP_FILE_TILE_OFFSET = 39;
inline constexpr std::size_t MAP_FILE_TILE_SIZE = 15;
inline constexpr std::size_t MAP_FILE_NPC_OFFSET = 2919;

using MapFileBytes = std::array<std::uint8_t, MAP_FILE_SIZE>;

MapFileBytes EncodeMap(const MapRecord& map);
// Needs exactly MAP_FILE_SIZE bytes; returns false (and leaves map alone) otherwise.
bool DecodeMap(std::span<const std::uint8_t> bytes, MapRecord& map);

// Whether n may name a map file; numbers outside 1..LIMIT_MAPS never form a path.
bool ValidMapNumber(long n);

// The folder of cached maps. A missing, short or unreadable file counts as
// absent; writes go to a temporary file renamed over the old one, so a crash
// or a full disk never leaves half a map.
class MapCache {
public:
    explicit MapCache(std::filesystem::path folder) : folder_(std::move(folder)) {}

    const std::filesystem::path& folder() const { return folder_; }
    // Empty for a number outside 1..LIMIT_MAPS.
    std::filesystem::path FilePath(long n) const;

    bool Exists(long n) const;
    bool Write(long n, const MapRecord& map) const;
    std::optional<MapRecord> Read(long n) const;
    std::optional<std::int32_t> Revision(long n) const;
    // The numbers of the maps the folder holds a file for, in order (the files
    // themselves are not read).
    std::vector<long> Numbers() const;

private:
    std::filesystem::path folder_;
};

} // namespace corvel
