/*
 * Turns a map record into a fixed-size little-endian byte image and back, and keeps one such file
 * per map number in a cache folder. EncodeMap and DecodeMap walk the fields in one shared order
 * through a Writer or Reader cursor, so a field added to one must be added to the other at the
 * same place. The cache names files map<n>.dat, reads only files of exactly MAP_FILE_SIZE bytes,
 * and writes through a .tmp file that is renamed onto the target, so a failed write leaves the
 * previous file in place.
 */
#include "model/MapFile.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <system_error>

namespace corvel {

namespace {

class Writer {
public:
    explicit Writer(MapFileBytes& out) : out_(out) {}
    // Writes at the cursor and advances it; callers must stay within the array.
    void u8(std::uint8_t v) { out_[pos_++] = v; }
    void i16(std::int16_t v) {
        // The two's-complement bits are kept and the low byte goes first; e.g. -2 gives 0xFE 0xFF.
        const auto u = static_cast<std::uint16_t>(v);
        u8(static_cast<std::uint8_t>(u & 0xFF));
        u8(static_cast<std::uint8_t>(u >> 8));
    }
    void i32(std::int32_t v) {
        const auto u = static_cast<std::uint32_t>(v);
        // Low byte first; e.g. 0x01020304 gives 04 03 02 01.
        for (int k = 0; k < 4; ++k) u8(static_cast<std::uint8_t>((u >> (8 * k)) & 0xFF));
    }
    void text(std::string_view s) {
        // Writes the bytes with no length or terminator, so the caller must pass a fixed-width
        // text.
        for (char c : s) u8(static_cast<std::uint8_t>(c));
    }
    std::size_t pos() const { return pos_; }

private:
    MapFileBytes& out_;
    std::size_t pos_ = 0;
};

class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> in) : in_(in) {}
    std::uint8_t u8() { return in_[pos_++]; }
    std::int16_t i16() {
        const std::uint16_t lo = u8();
        const std::uint16_t hi = u8();
        // Rebuilds the value the writer split; e.g. 0xFE then 0xFF reads as -2.
        return static_cast<std::int16_t>(static_cast<std::uint16_t>(lo | (hi << 8)));
    }
    std::int32_t i32() {
        std::uint32_t u = 0;
        for (int k = 0; k < 4; ++k) u |= static_cast<std::uint32_t>(u8()) << (8 * k);
        return static_cast<std::int32_t>(u);
    }
    // Copies n raw bytes, padding blanks included, and moves the cursor past them.
    std::string text(std::size_t n) {
        std::string s(reinterpret_cast<const char*>(in_.data() + pos_), n);
        pos_ += n;
        return s;
    }

private:
    std::span<const std::uint8_t> in_;
    std::size_t pos_ = 0;
};

} // namespace

MapFileBytes EncodeMap(const MapRecord& map) {
    // The image starts all zero.
    MapFileBytes out{};
    Writer w(out);
    // The raw padded text keeps the name at its full fixed width rather than the trimmed length.
    w.text(map.Name.raw());
    w.i32(map.Revision);
    w.u8(map.Moral);
    w.i16(map.Up);
    w.i16(map.Down);
    w.i16(map.Left);
    w.i16(map.Right);
    w.u8(map.Music);
    w.i16(map.BootMap);
    w.u8(map.BootX);
    w.u8(map.BootY);
    w.u8(map.Shop);
    // Tiles go in byIndex order, 15 bytes each (seven 16-bit fields and one byte), so 192 tiles
    // take 2880 bytes.
    for (int i = 0; i < MAP_TILE_COUNT; ++i) {
        const TileRecord& t = map.Tile.byIndex(i);
        w.i16(t.Ground);
        w.i16(t.Mask);
        w.i16(t.Anim);
        w.i16(t.Fringe);
        w.u8(t.Type);
        w.i16(t.Data1);
        w.i16(t.Data2);
        w.i16(t.Data3);
    }
    // Only NPC slots 1..LIMIT_MAP_NPCS are stored; slot 0 is not written.
    for (long n = 1; n <= LIMIT_MAP_NPCS; ++n) w.u8(map.Npc[n]);
    return out;
}

bool DecodeMap(std::span<const std::uint8_t> bytes, MapRecord& map) {
    // Checking the exact size first keeps every read below within the buffer.
    if (bytes.size() != MAP_FILE_SIZE) return false;
    Reader r(bytes);
    // Decoded into a local copy; the caller's map is assigned only at the end.
    MapRecord m;
    m.Name.set(r.text(NAME_LENGTH));
    m.Revision = r.i32();
    m.Moral = r.u8();
    m.Up = r.i16();
    m.Down = r.i16();
    m.Left = r.i16();
    m.Right = r.i16();
    m.Music = r.u8();
    m.BootMap = r.i16();
    m.BootX = r.u8();
    m.BootY = r.u8();
    m.Shop = r.u8();
    for (int i = 0; i < MAP_TILE_COUNT; ++i) {
        TileRecord& t = m.Tile.byIndex(i);
        t.Ground = r.i16();
        t.Mask = r.i16();
        t.Anim = r.i16();
        t.Fringe = r.i16();
        t.Type = r.u8();
        t.Data1 = r.i16();
        t.Data2 = r.i16();
        t.Data3 = r.i16();
    }
    for (long n = 1; n <= LIMIT_MAP_NPCS; ++n) m.Npc[n] = r.u8();
    map = m;
    return true;
}

bool ValidMapNumber(long n) {
    // 0 and anything above 1000 are not map numbers here.
    return n >= 1 && n <= LIMIT_MAPS;
}

std::filesystem::path MapCache::FilePath(long n) const {
    // An empty path stands for an invalid number, and every caller below tests for it.
    if (!ValidMapNumber(n)) return {};
    return folder_ / ("map" + std::to_string(n) + ".dat");
}

bool MapCache::Exists(long n) const {
    std::error_code ec;
    const auto path = FilePath(n);
    // Each filesystem call reports errors through ec rather than throwing; any error, a
    // non-regular file or a wrong size makes the map count as absent.
    return !path.empty() && std::filesystem::is_regular_file(path, ec) &&
           std::filesystem::file_size(path, ec) == MAP_FILE_SIZE && !ec;
}

std::optional<MapRecord> MapCache::Read(long n) const {
    const auto path = FilePath(n);
    if (path.empty()) return std::nullopt;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    MapFileBytes bytes{};
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A shorter file fails here.
    if (in.gcount() != static_cast<std::streamsize>(bytes.size())) return std::nullopt;
    // A longer file is not one of ours either.
    if (in.peek() != std::char_traits<char>::eof()) return std::nullopt;
    MapRecord map;
    if (!DecodeMap(bytes, map)) return std::nullopt;
    return map;
}

std::optional<std::int32_t> MapCache::Revision(long n) const {
    // The whole file is read and decoded just to get its revision, so a malformed file gives
    // nullopt rather than a number.
    auto map = Read(n);
    if (!map) return std::nullopt;
    return map->Revision;
}

std::vector<long> MapCache::Numbers() const {
    std::vector<long> numbers;
    std::error_code ec;
    // An error opening or stepping through the folder ends the listing with the numbers found so
    // far.
    for (std::filesystem::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // The shortest possible name is "map" plus one digit plus ".dat", 8 characters.
        if (name.size() < 8 || name.compare(0, 3, "map") != 0 ||
            name.compare(name.size() - 4, 4, ".dat") != 0)
            continue;
        // The text between "map" and ".dat"; e.g. "map12.dat" gives "12".
        const std::string digits = name.substr(3, name.size() - 7);
        // A leading zero is refused, so "map012.dat" is skipped, and at most 4 digits are kept so
        // std::stol cannot fail; values above 1000 are dropped next.
        if (digits.empty() || digits.size() > 4 || digits[0] == '0' ||
            digits.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const long n = std::stol(digits);
        if (ValidMapNumber(n)) numbers.push_back(n);
    }
    // Directory order is unspecified, so the numbers are sorted ascending.
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

bool MapCache::Write(long n, const MapRecord& map) const {
    const auto path = FilePath(n);
    if (path.empty()) return false;
    const MapFileBytes bytes = EncodeMap(map);
    // e.g. map12.dat is written first as map12.dat.tmp.
    auto temp = path;
    temp += ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Flushing surfaces a failed write before the stream is checked.
        out.flush();
        if (!out) {
            // The stream is closed before its file is removed.
            out.close();
            std::error_code ec;
            std::filesystem::remove(temp, ec);
            return false;
        }
    }
    std::error_code ec;
    // The target is replaced only after the whole image has been written to the temporary file.
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        // On a failed rename the temporary file is removed and the old map file stays as it was.
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

} // namespace corvel
