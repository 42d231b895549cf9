#include <QDir>
#include <QImage>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tools/ItemSheet.h"
#include "tools/SpriteSheet.h"
#include "tools/TileSheet.h"

namespace {

int Usage() {
    std::fprintf(stderr, "usage: corvel-worldgen OUTDIR\n"
                         "       corvel-worldgen --preview OUTDIR MAPNUM OUT.png [--phase] [--attrs]\n"
                         "       corvel-worldgen --zoom SHEET.bmp OUT.png FACTOR\n");
    return 2;
}

bool Save(const QImage& image, const QString& path) {
    if (image.save(path, "BMP")) return true;
    std::fprintf(stderr, "corvel-worldgen: cannot write %s\n", path.toLocal8Bit().constData());
    return false;
}

int Generate(const QString& out) {
    if (!QDir().mkpath(out)) {
        std::fprintf(stderr, "corvel-worldgen: cannot create %s\n", out.toLocal8Bit().constData());
        return 1;
    }
    using namespace corvel::worldgen;
    bool ok = Save(DrawTileSheet(), out + "/tiles.bmp");
    ok = Save(DrawSpriteSheet(), out + "/sprites.bmp") && ok;
    ok = Save(DrawItemSheet(), out + "/items.bmp") && ok;
    return ok ? 0 : 1;
}

// Enlarges a sheet (black shown as dark grey grid) so single pixels can be judged.
int Zoom(const QString& in, const QString& out, int factor) {
    QImage sheet(in);
    if (sheet.isNull() || factor < 1 || factor > 8) return Usage();
    QImage big =
        sheet.scaled(sheet.width() * factor, sheet.height() * factor).convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < big.height(); ++y)
        for (int x = 0; x < big.width(); ++x) {
            if (big.pixel(x, y) != 0xFF000000u) continue;
            const bool grid = (x / factor) % 32 == 0 || (y / factor) % 32 == 0;
            big.setPixel(x, y, grid ? 0xFF505050u : 0xFF282828u);
        }
    return big.save(out, "PNG") ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strncmp(argv[1], "--", 2) != 0) return Generate(QString::fromLocal8Bit(argv[1]));
    if (argc == 5 && std::strcmp(argv[1], "--zoom") == 0)
        return Zoom(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), std::atoi(argv[4]));
    return Usage();
}
