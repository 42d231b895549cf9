/*
 * Paints the item pictures as a single column of cells. The sheet is first filled with KEY, then
 * DrawItem draws each picture number into its own Cell. Each picture is built from rectangles,
 * ellipses and lines and then outlined in INK. Drawing KEY over a shape cuts a hole back to the
 * background colour, as in the armor's neck, the lower half of the helmet, the key's bow, the
 * inside of the ring and the axe's inner curve.
 */
#include "tools/ItemSheet.h"

#include "tools/Pixels.h"

namespace corvel::worldgen {

namespace {

constexpr Color INK = Rgb(26, 22, 30);
constexpr Color STEEL = Rgb(196, 204, 216);
constexpr Color GOLD = Rgb(232, 190, 54);
constexpr Color WOOD = Rgb(140, 92, 50);
constexpr Color LEATHER = Rgb(150, 96, 56);

// Draws the flask shared by the three potions and the poison, where only the liquid colour
// differs. The liquid ellipse is smaller and one pixel lower than the glass, which leaves a rim of
// glass around it.
void Potion(Cell& c, Color liquid) {
    c.Rect(13, 5, 6, 3, Rgb(170, 120, 80)); // cork
    c.Rect(14, 8, 4, 5, Rgb(210, 230, 240));
    c.Ellipse(16, 20, 8, 8, Rgb(210, 230, 240));
    c.Ellipse(16, 21, 6.8, 6.8, liquid);
    c.Rect(10, 15, 12, 2, Rgb(210, 230, 240));
    c.Ellipse(13, 18, 1.8, 2.5, Rgb(250, 250, 255));
    c.Outline(INK);
}

void DrawItem(Cell& c, int pic) {
    switch (pic) {
    case PicGold:
        // Draws four coins. Each is a dark ellipse under a gold one raised by a pixel, which shows
        // as the coin's edge, with a small light highlight on top.
        for (auto [x, y] : {std::pair{11, 22}, {20, 22}, {15, 16}, {16, 24}}) {
            c.Ellipse(x, y, 6, 4, Shade(GOLD, -50));
            c.Ellipse(x, y - 1, 6, 4, GOLD);
            c.Ellipse(x - 1, y - 2, 3, 1.5, Shade(GOLD, 50));
        }
        c.Outline(INK);
        break;
    case PicSword:
        c.Line(8, 23, 24, 7, STEEL);
        c.Line(9, 24, 25, 8, Shade(STEEL, -60));
        c.Line(8, 22, 23, 7, Shade(STEEL, 40));
        c.Line(6, 20, 12, 26, GOLD);
        c.Line(4, 28, 8, 24, WOOD);
        c.Line(5, 28, 9, 24, WOOD);
        c.Rect(3, 28, 2, 2, GOLD);
        c.Outline(INK);
        break;
    case PicArmor:
        c.Rect(9, 7, 14, 18, LEATHER);
        c.Rect(5, 7, 5, 8, Shade(LEATHER, -20));
        c.Rect(22, 7, 5, 8, Shade(LEATHER, -20));
        // KEY cuts the neck opening into the top of the body.
        c.Rect(13, 5, 6, 4, KEY);
        c.Rect(9, 14, 14, 1, Shade(LEATHER, -40));
        c.Rect(9, 20, 14, 2, Rgb(90, 60, 40));
        c.Rect(15, 20, 2, 2, GOLD);
        c.Rect(10, 8, 3, 12, Shade(LEATHER, 30));
        c.Outline(INK);
        break;
    case PicHelmet:
        c.Ellipse(16, 18, 10, 10, STEEL);
        // Covers the lower half of the ellipse, rows 18 to 27, with KEY, leaving a dome.
        c.Rect(4, 18, 24, 10, KEY);
        c.Rect(6, 18, 20, 3, Shade(STEEL, -40));
        c.Rect(15, 18, 2, 7, Shade(STEEL, -30));
        c.Ellipse(12, 13, 3, 2, Shade(STEEL, 50));
        c.Rect(15, 5, 2, 4, Rgb(210, 50, 50));
        c.Outline(INK);
        break;
    case PicShield:
        for (int y = 5; y < 29; ++y) {
            // Rows 5 to 17 are 20 px wide. From row 18 the half-width drops by one per row, so row
            // 28 has width 0 and the shield ends in a point.
            const int half = y < 18 ? 10 : 10 - (y - 18);
            c.Rect(16 - half, y, 2 * half, 1, Rgb(60, 90, 170));
        }
        c.Rect(14, 6, 4, 20, GOLD);
        c.Rect(7, 13, 18, 4, GOLD);
        c.Outline(INK);
        break;
    case PicRedPotion:
        Potion(c, Rgb(214, 40, 44));
        break;
    case PicBluePotion:
        Potion(c, Rgb(50, 90, 220));
        break;
    case PicGreenPotion:
        Potion(c, Rgb(60, 190, 70));
        break;
    case PicKey:
        c.Ellipse(10, 16, 6, 6, GOLD);
        c.Ellipse(10, 16, 2.5, 2.5, KEY);
        c.Rect(15, 15, 13, 3, GOLD);
        c.Rect(24, 18, 2, 4, GOLD);
        c.Rect(20, 18, 2, 3, GOLD);
        c.Rect(15, 15, 13, 1, Shade(GOLD, 40));
        c.Outline(INK);
        break;
    case PicScroll:
        c.Rect(8, 8, 16, 17, Rgb(236, 222, 180));
        c.Ellipse(16, 8, 9, 2.5, Rgb(214, 196, 150));
        c.Ellipse(16, 25, 9, 2.5, Rgb(214, 196, 150));
        for (int y = 12; y < 22; y += 3) c.Rect(11, y, 10, 1, Rgb(120, 100, 80));
        c.Rect(14, 20, 4, 4, Rgb(190, 40, 40));
        c.Outline(INK);
        break;
    case PicAxe:
        c.Ellipse(22, 11, 6, 8, STEEL);
        c.Ellipse(17, 11, 4, 7, KEY);
        c.Ellipse(24, 11, 2, 6, Shade(STEEL, 40));
        c.Line(9, 28, 19, 4, WOOD);
        c.Line(10, 28, 20, 4, WOOD);
        c.Outline(INK);
        break;
    case PicStaff:
        c.Line(8, 28, 22, 9, WOOD);
        c.Line(9, 28, 23, 9, WOOD);
        c.Ellipse(23.5, 7.5, 4, 4, Rgb(90, 200, 250));
        c.Ellipse(22.5, 6.5, 1.5, 1.5, Rgb(230, 250, 255));
        c.Outline(INK);
        break;
    case PicBow:
        for (int y = 4; y < 29; ++y) {
            // x = 10 + 8 × (1 − (y − 16)² / 144). This gives 18 at row 16 and 10 at rows 4 and 28,
            // so the limb bows out to the right of the string at x 10.
            const int x = 10 + static_cast<int>(8 * (1 - ((y - 16) * (y - 16)) / 144.0));
            c.Rect(x, y, 2, 1, WOOD);
        }
        c.Rect(10, 4, 1, 25, Rgb(230, 230, 230));
        c.Outline(INK);
        break;
    case PicBread:
        c.Ellipse(16, 18, 11, 7, Rgb(196, 136, 70));
        c.Ellipse(15, 16, 9, 4, Rgb(226, 172, 100));
        // Draws diagonal scores at x 10, 14, 18 and 22.
        for (int x = 10; x < 23; x += 4) c.Line(x, 14, x + 2, 18, Rgb(170, 110, 56));
        c.Outline(INK);
        break;
    case PicPoison:
        Potion(c, Rgb(140, 60, 190));
        break;
    case PicRing:
        c.Ellipse(16, 19, 8, 7, GOLD);
        c.Ellipse(16, 19, 5, 4.5, KEY);
        c.Ellipse(16, 11, 3.5, 3.5, Rgb(220, 40, 90));
        c.Px(15, 10, Rgb(255, 200, 220));
        c.Outline(INK);
        break;
    // A number with no case leaves its cell filled with KEY.
    default:
        break;
    }
}

} // namespace

QImage DrawItemSheet() {
    // The sheet is one cell wide and PIC_COUNT cells tall. RGB32 has no alpha, so KEY stands for
    // the empty background.
    QImage image(CELL, PIC_COUNT * CELL, QImage::Format_RGB32);
    image.fill(KEY);
    for (int p = 0; p < PIC_COUNT; ++p) {
        Cell cell(image, 0, p);
        DrawItem(cell, p);
    }
    return image;
}

} // namespace corvel::worldgen
