/*
 * Checks the fixed byte layout EncodeMap writes for a map. It also checks that DecodeMap reads the
 * layout back only from a buffer of exactly that size. MapCache keeps one file per map number in a
 * folder and replaces it without leaving a ".tmp" file behind. It treats files of the wrong size
 * and directories in a map file's place as absent. Map numbers such as 0, negatives and those past
 * 1000 form no path.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>

#include "model/MapFile.h"

namespace corvel {
namespace fs = std::filesystem;

namespace {
// Every header field gets a distinct value, some negative or at a limit, plus a few tiles. NPC
// slots 1 to LIMIT_MAP_NPCS hold 10 + n, so a misplaced offset shows up as a wrong value.
MapRecord SampleMap(std::int32_t revision) {
    MapRecord m;
    m.Name.set("Field");
    m.Revision = revision;
    m.Moral = 1;
    m.Up = 2;
    m.Down = -3;
    m.Left = 4;
    m.Right = 1000;
    m.Music = 7;
    m.BootMap = 9;
    m.BootX = 3;
    m.BootY = 11;
    m.Shop = 2;
    m.Tile.at(0, 0).Ground = 1;
    m.Tile.at(1, 0).Ground = 0x1234;
    m.Tile.at(0, 1).Ground = -2;
    m.Tile.at(15, 11).Data3 = 32767;
    m.Tile.at(5, 5).Type = 5;
    for (long n = 1; n <= LIMIT_MAP_NPCS; ++n) m.Npc[n] = static_cast<std::uint8_t>(10 + n);
    return m;
}

// Little-endian: the low byte comes first, so bytes FD FF give 0xFFFD, which the cast turns into
// -3.
std::int16_t I16At(const MapFileBytes& b, std::size_t at) {
    return static_cast<std::int16_t>(b[at] | (b[at + 1] << 8));
}
} // namespace

TEST(MapFile, FieldOffsetsAreFixed) {
    // The layout is a 20-byte name padded with blanks, then a 4-byte revision from offset 20 and
    // the moral byte at 24. Next come 2-byte neighbour numbers, with down at 27 and right at 31,
    // then music at 33, boot map at 34, the shop at 38 and the tiles from 39.
    const MapFileBytes b = EncodeMap(SampleMap(0x01020304));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.data()), 20), "Field" + std::string(15, ' '));
    EXPECT_EQ(b[20], 0x04); // revision, little-endian
    EXPECT_EQ(b[23], 0x01);
    EXPECT_EQ(b[24], 1);             // moral
    EXPECT_EQ(I16At(b, 27), -3);     // down
    EXPECT_EQ(I16At(b, 31), 1000);   // right
    EXPECT_EQ(b[33], 7);             // music
    EXPECT_EQ(I16At(b, 34), 9);      // boot map
    EXPECT_EQ(b[38], 2);             // shop
    EXPECT_EQ(I16At(b, 39), 1);      // tile (0,0)
    EXPECT_EQ(I16At(b, 54), 0x1234); // tile (1,0)
    EXPECT_EQ(I16At(b, 279), -2);    // tile (0,1)
    // Tile (x, y) starts at 39 + 15 * (x + 16 * y). So (1, 0) is at 54 and (0, 1) at 279. Tile (5,
    // 5) is at 1314, with its attribute type at offset 8 within the tile, byte 1322.
    EXPECT_EQ(b[39 + 15 * (5 + 16 * 5) + 8], 5);
    // 16 * 12 tiles of 15 bytes end at 39 + 2880 = 2919, where the one-byte NPC slots begin, so
    // slot 5 at 2923 holds 15.
    EXPECT_EQ(b[2919], 11); // NPC slot 1
    EXPECT_EQ(b[2923], 15); // NPC slot 5
}

TEST(MapFile, DecodeRoundTripsAndRefusesWrongSizes) {
    const MapRecord m = SampleMap(42);
    const MapFileBytes b = EncodeMap(m);
    MapRecord back;
    ASSERT_TRUE(DecodeMap(b, back));
    EXPECT_EQ(back, m);
    MapRecord untouched = SampleMap(1);
    // A 2000-byte span is refused, and the target's revision stays at 1.
    EXPECT_FALSE(DecodeMap(std::span<const std::uint8_t>(b.data(), 2000), untouched));
    EXPECT_EQ(untouched.Revision, 1);
}

TEST(MapCache, WritesReadsAndReplacesAtomically) {
    QTemporaryDir dir;
    const MapCache cache(dir.path().toStdString());
    EXPECT_FALSE(cache.Exists(3));
    EXPECT_FALSE(cache.Revision(3).has_value());

    ASSERT_TRUE(cache.Write(3, SampleMap(5)));
    // Map 3 lives at map3.dat in the cache folder, and its size is MAP_FILE_SIZE.
    const fs::path file = cache.FilePath(3);
    EXPECT_EQ(file.filename(), "map3.dat");
    EXPECT_EQ(fs::file_size(file), MAP_FILE_SIZE);
    EXPECT_EQ(cache.Revision(3), 5);

    ASSERT_TRUE(cache.Write(3, SampleMap(6)));
    EXPECT_EQ(fs::file_size(file), MAP_FILE_SIZE);
    EXPECT_EQ(cache.Read(3)->Revision, 6);
    // The second write replaced the file at its own size, and no ".tmp" file is left next to it.
    EXPECT_FALSE(fs::exists(file.string() + ".tmp"));
}

TEST(MapCache, BrokenFilesCountAsAbsent) {
    QTemporaryDir dir;
    const MapCache cache(dir.path().toStdString());
    ASSERT_TRUE(cache.Write(4, SampleMap(8)));
    // A cut file, a file of 3000 arbitrary bytes and a directory under the map's name all read as
    // no map.
    fs::resize_file(cache.FilePath(4), 2000);
    EXPECT_FALSE(cache.Exists(4));
    EXPECT_FALSE(cache.Read(4).has_value());
    EXPECT_FALSE(cache.Revision(4).has_value());

    { std::ofstream(cache.FilePath(5), std::ios::binary) << std::string(3000, 'x'); }
    EXPECT_FALSE(cache.Read(5).has_value());

    fs::create_directory(cache.FilePath(6));
    EXPECT_FALSE(cache.Exists(6));
    EXPECT_FALSE(cache.Read(6).has_value());
}

TEST(MapCache, MapNumbersOutsideTheRangeFormNoPath) {
    QTemporaryDir dir;
    const MapCache cache(dir.path().toStdString());
    for (long n : {0L, -1L, 1001L, 100000L}) {
        // No path is formed, so Write fails and Read finds nothing; the folder staying empty shows
        // that nothing was created.
        EXPECT_TRUE(cache.FilePath(n).empty()) << n;
        EXPECT_FALSE(cache.Write(n, SampleMap(1))) << n;
        EXPECT_FALSE(cache.Read(n).has_value()) << n;
    }
    EXPECT_TRUE(fs::is_empty(dir.path().toStdString()));
}

TEST(MapCache, UnwritableFolderFailsCleanly) {
    const MapCache cache("/nonexistent-folder-for-corvel-tests/maps");
    // A folder that cannot be created makes Write return false rather than throw.
    EXPECT_FALSE(cache.Write(1, SampleMap(1)));
}

} // namespace corvel
