/*
 * Implements the colour and drawing helpers used for the generated sheets: shading and mixing that
 * never return pure black, a position hash, tileable value noise built on that hash, and the Cell
 * primitives. Every Cell primitive ends in Px, which clips to the 32x32 cell and applies
 * mirroring, so Rect, Frame, Ellipse, Line, Texture and Outline all inherit both. Outline reads
 * back through Get, which reports positions outside the cell as the key colour.
 */
#include "tools/Pixels.h"

#include <algorithm>
#include <cmath>

namespace corvel::worldgen {

namespace {

int Clamp(int v) {
    return std::clamp(v, 0, 255);
}

// An exact (0,0,0) would read as transparent, so it is nudged to (1,1,1); e.g.
// Shade(Rgb(20,20,20), -40) clamps each channel to 0 and returns (1,1,1).
Color NotKey(int r, int g, int b) {
    if (r == 0 && g == 0 && b == 0) return Rgb(1, 1, 1);
    return Rgb(r, g, b);
}

} // namespace

Color Shade(Color c, int delta) {
    return NotKey(Clamp(qRed(c) + delta), Clamp(qGreen(c) + delta), Clamp(qBlue(c) + delta));
}

Color Mix(Color a, Color b, double t) {
    // Each channel moves a fraction t towards b and is rounded, e.g. 100 towards 200 at t = 0.25
    // gives 125; a t outside 0..1 is still clamped to 0..255.
    auto m = [t](int x, int y) { return Clamp(static_cast<int>(std::lround(x + (y - x) * t))); };
    return NotKey(m(qRed(a), qRed(b)), m(qGreen(a), qGreen(b)), m(qBlue(a), qBlue(b)));
}

// Each input is converted to unsigned (negatives wrap modulo 2^32), multiplied by its own constant
// and summed with wraparound, then mixed by xor-shifts and a multiply so neighbouring positions
// give unrelated values.
std::uint32_t Hash(int x, int y, int seed) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u +
                      static_cast<std::uint32_t>(y) * 668265263u +
                      static_cast<std::uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

double TiledNoise(int x, int y, int step, int seed) {
    // n lattice points span one cell and grid indices wrap modulo n, so lattice(n, y) equals
    // lattice(0, y) and the noise at x = 32 matches x = 0; e.g. step 8 gives n = 4. The double
    // modulo keeps negative indices in 0..n-1.
    const int n = CELL / step;
    auto lattice = [&](int gx, int gy) {
        return (Hash(((gx % n) + n) % n, ((gy % n) + n) % n, seed) & 0xFFFF) / 65535.0;
    };
    const int gx = x / step, gy = y / step;
    const double fx = static_cast<double>(x % step) / step, fy = static_cast<double>(y % step) / step;
    // Smoothstep 3f² - 2f³ gives zero slope at lattice points, hiding the grid; e.g. fx = 0.25
    // gives sx = 0.15625, fx = 0.5 gives 0.5.
    const double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const double top = lattice(gx, gy) + (lattice(gx + 1, gy) - lattice(gx, gy)) * sx;
    const double bottom = lattice(gx, gy + 1) + (lattice(gx + 1, gy + 1) - lattice(gx, gy + 1)) * sx;
    return top + (bottom - top) * sy;
}

void Cell::Px(int x, int y, Color c) {
    // Clipping uses cell coordinates before mirroring; when mirrored x = 0 lands on the cell's
    // column 31.
    if (x < 0 || y < 0 || x >= CELL || y >= CELL) return;
    image_.setPixel(ox_ + (mirrored_ ? CELL - 1 - x : x), oy_ + y, c);
}

Color Cell::Get(int x, int y) const {
    if (x < 0 || y < 0 || x >= CELL || y >= CELL) return KEY;
    return image_.pixel(ox_ + (mirrored_ ? CELL - 1 - x : x), oy_ + y);
}

void Cell::Rect(int x, int y, int w, int h, Color c) {
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i) Px(i, j, c);
}

void Cell::Frame(int x, int y, int w, int h, Color c) {
    Rect(x, y, w, 1, c);
    Rect(x, y + h - 1, w, 1, c);
    Rect(x, y, 1, h, c);
    Rect(x + w - 1, y, 1, h, c);
}

void Cell::Ellipse(double cx, double cy, double rx, double ry, Color c) {
    for (int j = 0; j < CELL; ++j)
        for (int i = 0; i < CELL; ++i) {
            // Pixel centres are tested against the normalised ellipse equation, so a centre
            // exactly on the boundary is drawn.
            const double dx = (i + 0.5 - cx) / rx, dy = (j + 0.5 - cy) / ry;
            if (dx * dx + dy * dy <= 1.0) Px(i, j, c);
        }
}

void Cell::Line(int x0, int y0, int x1, int y1, Color c) {
    // Integer Bresenham: err tracks both axes (dy is kept negative), a diagonal step moves x and y
    // in the same pass, and both endpoints are drawn.
    const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        Px(x0, y0, c);
        if (x0 == x1 && y0 == y1) break;
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

void Cell::Texture(Color base, int strength, int step, int seed) {
    for (int j = 0; j < CELL; ++j)
        for (int i = 0; i < CELL; ++i) {
            const double coarse = TiledNoise(i, j, step, seed) - 0.5;
            // The fine grain takes 8 bits of a second hash, centred and halved to -0.25..0.25;
            // with coarse in -0.5..0.5 and strength 20 the shade offset ranges about -15..15.
            const double fine = ((Hash(i, j, seed + 7) & 0xFF) / 255.0 - 0.5) * 0.5;
            Px(i, j, Shade(base, static_cast<int>(std::lround((coarse + fine) * strength))));
        }
}

void Cell::Outline(Color c) {
    // Marks are collected first and painted afterwards; painting during the scan would make fresh
    // outline pixels count as drawn neighbours and thicken the line.
    bool mark[CELL][CELL] = {};
    for (int j = 0; j < CELL; ++j)
        for (int i = 0; i < CELL; ++i) {
            if (Get(i, j) != KEY) continue;
            const bool near = Get(i - 1, j) != KEY && i > 0;
            const bool near2 = Get(i + 1, j) != KEY && i < CELL - 1;
            const bool near3 = Get(i, j - 1) != KEY && j > 0;
            const bool near4 = Get(i, j + 1) != KEY && j < CELL - 1;
            mark[j][i] = near || near2 || near3 || near4;
        }
    for (int j = 0; j < CELL; ++j)
        for (int i = 0; i < CELL; ++i)
            if (mark[j][i]) Px(i, j, c);
}

} // namespace corvel::worldgen
