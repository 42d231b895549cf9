#pragma once

#include <QImage>
#include <cstdint>

// Small pixel-art toolkit for the generated sheets. Everything is drawn with
// hard edges: pure black is the transparent key of every sheet, so blended
// edges against it would leave dark fringes around every cell.
namespace corvel::worldgen {

using Color = QRgb;

inline constexpr int CELL = 32;
inline constexpr Color KEY = 0xFF000000u;

inline constexpr Color Rgb(int r, int g, int b) {
    return 0xFF000000u | (static_cast<unsigned>(r & 0xFF) << 16) | (static_cast<unsigned>(g & 0xFF) << 8) |
           static_cast<unsigned>(b & 0xFF);
}

// Lightens (delta > 0) or darkens a colour; never produces the key colour.
Color Shade(Color c, int delta);
// Linear mix of two colours, t in 0..1; never produces the key colour.
Color Mix(Color a, Color b, double t);

// Deterministic hash of a position and a seed.
std::uint32_t Hash(int x, int y, int seed);
// Value noise in 0..1 that tiles every 32 pixels, with lattice spacing `step` (divides 32).
double TiledNoise(int x, int y, int step, int seed);

// One 32x32 cell of a sheet. Drawing is clipped to the cell.
class Cell {
public:
    Cell(QImage& image, int column, int row) : image_(image), ox_(column * CELL), oy_(row * CELL) {}

    void Px(int x, int y, Color c);
    Color Get(int x, int y) const;
    void Fill(Color c) { Rect(0, 0, CELL, CELL, c); }
    void Rect(int x, int y, int w, int h, Color c);
    // Outline of a rectangle, one pixel wide.
    void Frame(int x, int y, int w, int h, Color c);
    void Ellipse(double cx, double cy, double rx, double ry, Color c);
    void Line(int x0, int y0, int x1, int y1, Color c);
    // Every pixel of the base colour varied by tileable noise of the given strength.
    void Texture(Color base, int strength, int step, int seed);
    // Replaces every key pixel next to a drawn pixel by the outline colour.
    void Outline(Color c);
    // While mirrored, x runs from the right edge: a drawing facing right then faces left.
    void SetMirrored(bool mirrored) { mirrored_ = mirrored; }

private:
    QImage& image_;
    int ox_;
    int oy_;
    bool mirrored_ = false;
};

} // namespace corvel::worldgen
