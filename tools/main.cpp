/*
 * Command-line tool that writes the game's starting assets or renders helper images, chosen by
 * main from its arguments. Generate builds and checks the world first and, only when CheckWorld
 * finds nothing, writes the tile, sprite and item sheets, three MIDI tunes, one file per map and
 * the definitions JSON under OUTDIR. Icons and Zoom write standalone PNGs, and the preview command
 * hands off to RunPreview. Usage errors exit with 2, failed writes or checks with 1.
 */
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "model/MapFile.h"
#include "tools/Icon.h"
#include "tools/ItemSheet.h"
#include "tools/Midi.h"
#include "tools/Preview.h"
#include "tools/SpriteSheet.h"
#include "tools/TileSheet.h"
#include "tools/World.h"
#include "tools/WorldChecks.h"

namespace {

int Usage() {
    std::fprintf(stderr, "usage: corvel-worldgen OUTDIR\n"
                         "       corvel-worldgen --preview OUTDIR MAPNUM OUT.png [--phase] [--attrs]\n"
                         "       corvel-worldgen --zoom SHEET.bmp OUT.png FACTOR\n"
                         "       corvel-worldgen --icons OUTDIR\n");
    return 2;
}

bool Save(const QImage& image, const QString& path) {
    // Always written as BMP, whatever the path's extension.
    if (image.save(path, "BMP")) return true;
    std::fprintf(stderr, "corvel-worldgen: cannot write %s\n", path.toLocal8Bit().constData());
    return false;
}

bool WriteFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    // Fails on a short write as well as on an open error; Truncate drops longer earlier contents.
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size()) return true;
    std::fprintf(stderr, "corvel-worldgen: cannot write %s\n", path.toLocal8Bit().constData());
    return false;
}

bool MakeDir(const QString& path) {
    // mkpath also creates missing parents and succeeds when the folder already exists.
    if (QDir().mkpath(path)) return true;
    std::fprintf(stderr, "corvel-worldgen: cannot create %s\n", path.toLocal8Bit().constData());
    return false;
}

bool WriteTune(const QString& path, const corvel::worldgen::MidiSong& song) {
    const std::vector<std::uint8_t> bytes = corvel::worldgen::EncodeMidi(song);
    return WriteFile(
        path, QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())));
}

int Generate(const QString& out) {
    using namespace corvel::worldgen;
    // Folders are created before the check, so a failing world leaves them empty.
    if (!MakeDir(out) || !MakeDir(out + "/music") || !MakeDir(out + "/world/maps")) return 1;

    const std::vector<GeneratedMap> maps = BuildMaps();
    const std::vector<std::string> problems = CheckWorld(maps);
    for (const std::string& p : problems) std::fprintf(stderr, "corvel-worldgen: %s\n", p.c_str());
    // Any world problem stops here, before any sheet, tune or map is written.
    if (!problems.empty()) return 1;

    bool ok = Save(DrawTileSheet(), out + "/tiles.bmp");
    // The write sits left of && so it runs even after an earlier failure; every file is attempted
    // and ok only remembers that one failed.
    ok = Save(DrawSpriteSheet(), out + "/sprites.bmp") && ok;
    ok = Save(DrawItemSheet(), out + "/items.bmp") && ok;
    ok = WriteTune(out + "/music/music1.mid", VillageTune()) && ok;
    ok = WriteTune(out + "/music/music2.mid", FieldTune()) && ok;
    ok = WriteTune(out + "/music/music3.mid", DungeonTune()) && ok;

    const corvel::MapCache cache((out + "/world/maps").toStdString());
    for (const GeneratedMap& m : maps) {
        // A failed map is reported and the remaining maps are still written.
        if (cache.Write(m.num, m.record)) continue;
        std::fprintf(stderr, "corvel-worldgen: cannot write map %d\n", m.num);
        ok = false;
    }
    ok = WriteFile(out + "/world/world.json",
                   QJsonDocument(BuildDefinitions()).toJson(QJsonDocument::Indented)) &&
         ok;
    return ok ? 0 : 1;
}

// The icon in each size, laid out as an icon theme: OUTDIR/hicolor/NxN/apps/corvel.png.
int Icons(const QString& out) {
    for (const int size : corvel::worldgen::ICON_SIZES) {
        const QString folder = QStringLiteral("%1/hicolor/%2x%2/apps").arg(out).arg(size);
        // Unlike Generate, the first failed size stops the loop.
        if (!MakeDir(folder)) return 1;
        const QString path = folder + QStringLiteral("/corvel.png");
        if (!corvel::worldgen::DrawIcon(size).save(path, "PNG")) {
            std::fprintf(stderr, "corvel-worldgen: cannot write %s\n", path.toLocal8Bit().constData());
            return 1;
        }
    }
    return 0;
}

// Enlarges a sheet (black shown as dark grey grid) so single pixels can be judged.
int Zoom(const QString& in, const QString& out, int factor) {
    QImage sheet(in);
    // An unreadable sheet or a factor outside 1..8 gives the usage message; atoi turns a
    // non-numeric factor into 0, which lands here too.
    if (sheet.isNull() || factor < 1 || factor > 8) return Usage();
    // Default scaling is nearest-neighbour, so each source pixel becomes a factor-by-factor block.
    QImage big =
        sheet.scaled(sheet.width() * factor, sheet.height() * factor).convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < big.height(); ++y)
        for (int x = 0; x < big.width(); ++x) {
            if (big.pixel(x, y) != 0xFF000000u) continue;
            // Grid lines fall on every 32nd source column and row: with factor 4, big columns 0..3
            // and 128..131 come from source columns 0 and 32 and turn lighter grey. Only opaque
            // pure black is recoloured.
            const bool grid = (x / factor) % 32 == 0 || (y / factor) % 32 == 0;
            big.setPixel(x, y, grid ? 0xFF505050u : 0xFF282828u);
        }
    return big.save(out, "PNG") ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    // A single argument not starting with "--" is Generate's output folder.
    if (argc == 2 && std::strncmp(argv[1], "--", 2) != 0) return Generate(QString::fromLocal8Bit(argv[1]));
    if (argc >= 5 && std::strcmp(argv[1], "--preview") == 0) {
        bool phase = false, attrs = false;
        // Options after the four fixed arguments may come in any order; anything else is a usage
        // error.
        for (int i = 5; i < argc; ++i) {
            if (std::strcmp(argv[i], "--phase") == 0)
                phase = true;
            else if (std::strcmp(argv[i], "--attrs") == 0)
                attrs = true;
            else
                return Usage();
        }
        // atoi yields 0 for non-numeric text, so ValidMapNumber decides whether a usable map
        // number was given.
        const int map = std::atoi(argv[3]);
        if (!corvel::ValidMapNumber(map)) return Usage();
        return corvel::worldgen::RunPreview(QString::fromLocal8Bit(argv[2]), map,
                                            QString::fromLocal8Bit(argv[4]), phase, attrs);
    }
    if (argc == 3 && std::strcmp(argv[1], "--icons") == 0) return Icons(QString::fromLocal8Bit(argv[2]));
    if (argc == 5 && std::strcmp(argv[1], "--zoom") == 0)
        return Zoom(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), std::atoi(argv[4]));
    return Usage();
}
