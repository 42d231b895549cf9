/*
 * Draws the character sprite sheet: one row per sprite, twelve cells per row as four facings of
 * three frames each. Humanoid figures are described by a Look from LookOf and assembled by
 * Humanoid from legs, body, head, side arm and weapon, in an order that lets later parts cover
 * earlier ones; slimes and bats have their own routines. Left-facing cells reuse the right-facing
 * drawing with the Cell mirrored. Each figure ends with Outline, which needs the whole silhouette
 * drawn first.
 */
#include "tools/SpriteSheet.h"

#include "tools/Pixels.h"

namespace corvel::worldgen {

namespace {

// Hair draws hair with no headwear; Bald and Hood skip the hair pass, and Helmet and GuardHelm
// share the same dome.
enum class Hat { Hair, Helmet, GuardHelm, Wizard, Hood, Bald };
enum class Weapon { None, Sword, Staff, Bow, Spear, Club };

struct Look {
    Color skin;
    Color hair;
    Color top;
    Color legs;
    Color boots;
    Color accent; // hat, hood or trim
    Hat hat = Hat::Hair;
    Weapon weapon = Weapon::None;
    bool robe = false;
    bool longHair = false;
    bool moustache = false;
    bool apron = false;
    bool ears = false;
    bool bones = false;
    int drop = 0; // shorter characters stand lower in the cell
};

// Outline colour of every humanoid.
constexpr Color INK = Rgb(26, 22, 30);
constexpr Color EYE = Rgb(34, 26, 30);
constexpr Color STEEL = Rgb(200, 206, 216);
constexpr Color HILT = Rgb(210, 170, 60);
constexpr Color SHAFT = Rgb(130, 88, 48);
constexpr Color ORB = Rgb(90, 200, 250);

// Facing codes in the order of the sheet.
constexpr int UP = 0, DOWN = 1, LEFT = 2, RIGHT = 3;

// Poses: 0 at rest, 1 mid-step, 2 striking.
void Legs(Cell& c, const Look& l, int dir, int pose) {
    const int d = l.drop;
    if (dir == UP || dir == DOWN) {
        // Walking towards or away from the viewer: one foot is lifted in each pose.
        const int a = pose == 1 ? 2 : 0, b = 0;
        c.Rect(12, 22 + d, 3, 7 - a, l.legs);
        c.Rect(17, 22 + d, 3, 7 - b, l.legs);
        c.Rect(12, 27 + d - a, 3, 2, l.boots);
        c.Rect(17, 27 + d - b, 3, 2, l.boots);
    } else if (pose != 0) {
        // Striding sideways.
        c.Rect(12, 22 + d, 3, 5, l.legs);
        c.Rect(11, 27 + d, 3, 2, l.boots);
        // The far leg is lightened so the two legs separate visually.
        c.Rect(17, 22 + d, 3, 5, Shade(l.legs, 14));
        c.Rect(18, 27 + d, 4, 2, l.boots);
    } else {
        // At rest sideways both legs merge into one 4-pixel column.
        c.Rect(14, 22 + d, 4, 5, l.legs);
        c.Rect(14, 27 + d, 5, 2, l.boots);
    }
}

void Body(Cell& c, const Look& l, int dir) {
    const int d = l.drop;
    const bool side = dir == LEFT || dir == RIGHT;
    // The torso is narrower from the side: 7 pixels from x 13 instead of 10 from x 11.
    const int x0 = side ? 13 : 11, w = side ? 7 : 10;
    if (l.robe) {
        for (int y = 14; y < 28; ++y) {
            // The robe widens by one pixel on each side every 4 rows; facing down it is 10 wide at
            // row 14 and 16 wide at row 27, lit on its left edge and shaded on its right.
            const int half = (side ? 4 : 5) + (y - 14) / 4;
            const int cx = side ? 16 : 16;
            c.Rect(cx - half, y + d, 2 * half, 1, l.top);
            c.Px(cx - half, y + d, Shade(l.top, 30));
            c.Px(cx + half - 1, y + d, Shade(l.top, -30));
        }
        // Belt across the robe in the accent colour.
        c.Rect(x0, 19 + d, w, 1, l.accent);
    } else {
        c.Rect(x0, 14 + d, w, 9, l.top);
        c.Rect(x0, 14 + d, 1, 9, Shade(l.top, 28));
        c.Rect(x0 + w - 1, 14 + d, 1, 9, Shade(l.top, -28));
        if (l.bones) {
            // Ribs are dark rows 15, 17 and 19; redrawing columns 15-16 in the top colour splits
            // them into two sides.
            for (int y = 15; y < 21; y += 2) c.Rect(x0 + 1, y + d, w - 2, 1, Rgb(90, 84, 74));
            c.Rect(15, 14 + d, 2, 8, l.top);
        }
        c.Rect(x0, 20 + d, w, 1, Shade(l.legs, -30));
        // No apron from behind.
        if (l.apron && dir != UP) c.Rect(side ? 16 : 13, 16 + d, side ? 4 : 6, 8, Rgb(238, 236, 226));
    }
    // Arms.
    if (!side) {
        const Color sleeve = Shade(l.top, -12);
        c.Rect(9, 15 + d, 2, 6, sleeve);
        c.Rect(21, 15 + d, 2, 6, sleeve);
        c.Rect(9, 21 + d, 2, 2, l.skin);
        c.Rect(21, 21 + d, 2, 2, l.skin);
    }
}

void SideArm(Cell& c, const Look& l, int pose) {
    const int d = l.drop;
    // Striking, the forearm reaches forward to a hand at x 23-24; stepping swings the arm 2 pixels
    // forward.
    if (pose == 2) {
        c.Rect(16, 16 + d, 7, 3, Shade(l.top, -12));
        c.Rect(23, 16 + d, 2, 3, l.skin);
    } else {
        const int swing = pose == 1 ? 2 : 0;
        c.Rect(15 + swing, 15 + d, 3, 6, Shade(l.top, -12));
        c.Rect(15 + swing, 21 + d, 3, 2, l.skin);
    }
}

void Head(Cell& c, const Look& l, int dir) {
    const int d = l.drop;
    const bool side = dir == LEFT || dir == RIGHT;
    const double cy = 9 + d;
    // Head circle of radius 5.5 centred at (16, 9 + drop); the hair pass below depends on these
    // skin pixels.
    c.Ellipse(16, cy, 5.5, 5.5, l.skin);
    if (side) c.Px(22, 10 + d, l.skin); // nose
    if (l.ears) {
        if (side) {
            c.Line(13, 8 + d, 10, 5 + d, l.skin);
            c.Line(13, 9 + d, 10, 6 + d, l.skin);
        } else {
            c.Line(10, 9 + d, 7, 6 + d, l.skin);
            c.Line(10, 10 + d, 7, 7 + d, l.skin);
            c.Line(21, 9 + d, 24, 6 + d, l.skin);
            c.Line(21, 10 + d, 24, 7 + d, l.skin);
        }
    }
    // Hair: the part of the head the face does not cover.
    if (l.hat != Hat::Bald && l.hat != Hat::Hood) {
        // Hair recolours only pixels that are still skin: the top rows (ry < 7), the whole head
        // from behind (ry < 14), the temples facing down, and the back half from the side. Every
        // third diagonal gets a lighter streak.
        for (int y = 3 + d; y < 16 + d; ++y)
            for (int x = 10; x < 23; ++x) {
                if (c.Get(x, y) != l.skin) continue;
                const int ry = y - d;
                bool hair = ry < 7;
                if (dir == UP) hair = ry < 14;
                if (dir == DOWN) hair = hair || (ry < 10 && (x <= 11 || x >= 20));
                if (side) hair = hair || (x < 16 && ry < 13);
                if (hair) c.Px(x, y, Shade(l.hair, ((x + y) % 3 == 0) ? 14 : 0));
            }
        if (l.longHair) {
            if (dir == DOWN) {
                c.Rect(9, 7 + d, 3, 11, l.hair);
                c.Rect(20, 7 + d, 3, 11, l.hair);
            } else if (dir == UP) {
                c.Rect(10, 8 + d, 12, 10, l.hair);
            } else {
                c.Rect(10, 7 + d, 5, 11, l.hair);
            }
        }
    }
    // Face.
    if (dir == DOWN) {
        const Color eye = l.bones ? Rgb(20, 16, 14) : EYE;
        c.Rect(13, 9 + d, l.bones ? 2 : 1, 2, eye);
        c.Rect(18, 9 + d, l.bones ? 2 : 1, 2, eye);
        if (l.moustache) c.Rect(13, 12 + d, 6, 1, l.hair);
        if (l.bones) c.Rect(14, 13 + d, 4, 1, Rgb(90, 84, 74));
    } else if (side) {
        c.Rect(19, 9 + d, l.bones ? 2 : 1, 2, l.bones ? Rgb(20, 16, 14) : EYE);
        if (l.moustache) c.Rect(19, 12 + d, 3, 1, l.hair);
    }
    // Headwear.
    switch (l.hat) {
    case Hat::Helmet:
    case Hat::GuardHelm:
        // Dome of radius 6.5 over rows 2..8, lit left of x 15 and shaded to the right, then a dark
        // brim on row 8, a nose guard facing down and a red plume for the guard.
        for (int y = 2 + d; y < 9 + d; ++y)
            for (int x = 9; x < 24; ++x) {
                const double dx = (x + 0.5 - 16) / 6.5, dy = (y + 0.5 - 9 - d) / 6.5;
                if (dx * dx + dy * dy <= 1.0) c.Px(x, y, Shade(l.accent, x < 15 ? 30 : -10));
            }
        c.Rect(9, 8 + d, 14, 1, Shade(l.accent, -40));
        if (dir == DOWN) c.Rect(15, 8 + d, 2, 4, Shade(l.accent, -20));
        if (l.hat == Hat::GuardHelm) {
            c.Rect(15, 0 + d, 2, 3, Rgb(210, 40, 40));
            if (side) c.Rect(13, 1 + d, 3, 2, Rgb(210, 40, 40));
        }
        break;
    case Hat::Wizard:
        c.Rect(8, 5 + d, 16, 2, Shade(l.accent, -20));
        // Cone rows 0..4+drop, half width growing from 1 to about 5; with drop 0 row 0 is 2 wide
        // and row 4 is 10 wide. From the side cx runs from 16 at the tip to 14 at the base,
        // tilting the tip forward. A gold band covers row 4.
        for (int y = 0; y < 5 + d; ++y) {
            const int half = 1 + (y * 5) / (5 + d);
            const int cx = side ? 14 + (5 - y) / 2 : 16;
            c.Rect(cx - half, y, 2 * half, 1, l.accent);
        }
        c.Rect(14, 4 + d, 4, 1, Rgb(240, 210, 80));
        break;
    case Hat::Hood:
        // The hood ellipse (6.8 by 7) reaches row 16 and leaves a face window facing down or
        // sideways; from behind it covers the whole head.
        for (int y = 2 + d; y < 17 + d; ++y)
            for (int x = 9; x < 24; ++x) {
                const double dx = (x + 0.5 - 16) / 6.8, dy = (y + 0.5 - 9.5 - d) / 7.0;
                if (dx * dx + dy * dy > 1.0) continue;
                bool face = false;
                if (dir == DOWN) face = (x >= 12 && x <= 19 && y >= 7 + d && y <= 13 + d);
                if (side) face = (x >= 17 && y >= 7 + d && y <= 13 + d);
                if (!face) c.Px(x, y, Shade(l.accent, x < 14 ? 20 : -6));
            }
        break;
    default:
        break;
    }
}

void Blade(Cell& c, int x0, int y0, int x1, int y1) {
    // The second, darker line is shifted one pixel right for a vertical blade or down for a
    // horizontal one, giving it an edge.
    c.Line(x0, y0, x1, y1, STEEL);
    c.Line(x0 + (x1 == x0 ? 1 : 0), y0 + (y1 == y0 ? 1 : 0), x1 + (x1 == x0 ? 1 : 0), y1 + (y1 == y0 ? 1 : 0),
           Shade(STEEL, -50));
}

// Weapon held (poses 0 rest and 1 stepping) or struck out (pose 2).
void WeaponFor(Cell& c, const Look& l, int dir, int pose) {
    // Coordinates describe a right-facing figure; left facing comes from mirroring in Humanoid.
    const int d = l.drop;
    const bool side = dir == LEFT || dir == RIGHT;
    const bool strike = pose == 2;
    switch (l.weapon) {
    case Weapon::None:
        break;
    case Weapon::Sword:
        if (side) {
            if (strike) {
                // The struck side blade runs to the cell's last column, with a vertical crossguard
                // at x 24.
                Blade(c, 25, 17 + d, 31, 17 + d);
                c.Rect(24, 14 + d, 1, 7, HILT);
            } else {
                Blade(c, 18, 21 + d, 23, 13 + d);
                c.Rect(16, 20 + d, 4, 1, HILT);
            }
        } else if (dir == DOWN) {
            if (strike) {
                Blade(c, 21, 24 + d, 21, 31);
                c.Rect(19, 23 + d, 6, 1, HILT);
            } else {
                Blade(c, 22, 23 + d, 22, 30);
                c.Rect(20, 22 + d, 6, 1, HILT);
            }
        } else {
            if (strike) {
                // Struck from behind, the blade is raised from row 0 above the head.
                Blade(c, 9, 0, 9, 12 + d);
                c.Rect(7, 13 + d, 6, 1, HILT);
            } else {
                Blade(c, 9, 23 + d, 9, 30);
                c.Rect(7, 22 + d, 6, 1, HILT);
            }
        }
        break;
    case Weapon::Staff:
        if (side && strike) {
            c.Rect(18, 17 + d, 12, 2, SHAFT);
            c.Ellipse(29.5, 17.5 + d, 2.5, 2.5, ORB);
            // Four sparkles around the orb, at x 26, 29, 26, 29 and rows 12, 15, 18, 21 (plus
            // drop).
            for (int k = 0; k < 4; ++k) c.Px(26 + (k * 3) % 6, 12 + d + k * 3, Rgb(200, 240, 255));
        } else if (side) {
            c.Rect(20, 4 + d, 2, 25, SHAFT);
            c.Ellipse(21, 4 + d, 2.5, 2.5, ORB);
        } else {
            // x 23 facing down and x 8 from behind place the staff in the same hand seen from
            // either side.
            const int x = dir == DOWN ? 23 : 8;
            c.Rect(x, (strike ? 1 : 4) + d, 2, 25, SHAFT);
            c.Ellipse(x + 1, (strike ? 2 : 4) + d, strike ? 3.5 : 2.5, strike ? 3.5 : 2.5, ORB);
            if (strike)
                for (int k = 0; k < 4; ++k) c.Px(x - 3 + k * 3, 8 + d + (k % 2) * 3, Rgb(200, 240, 255));
        }
        break;
    case Weapon::Spear:
        if (side && strike) {
            c.Rect(12, 17 + d, 16, 1, SHAFT);
            c.Rect(28, 16 + d, 3, 3, STEEL);
        } else if (side) {
            c.Rect(19, 3, 1, 27, SHAFT);
            c.Rect(18, 0, 3, 4, STEEL);
        } else {
            const int x = dir == DOWN ? 23 : 8;
            // A downward thrust starts the shaft at row 8 and puts the point at rows 28-31;
            // otherwise the point sits above the shaft, its row clamped to 0 when the shaft starts
            // at row 0.
            const int top = strike ? (dir == DOWN ? 8 : 0) : 3;
            c.Rect(x, top, 1, 27, SHAFT);
            if (dir == DOWN && strike)
                c.Rect(x - 1, 28, 3, 4, STEEL);
            else
                c.Rect(x - 1, top - 3 < 0 ? 0 : top - 3, 3, 4, STEEL);
        }
        break;
    case Weapon::Bow:
        if (side) {
            // Two lines bend the bow limbs out to x+2 at row 17 and a straight string joins the
            // tips; striking moves the bow 3 pixels forward and adds an arrow with its head at x
            // 29-30.
            const int x = strike ? 24 : 21;
            c.Line(x, 10 + d, x + 2, 17 + d, SHAFT);
            c.Line(x + 2, 17 + d, x, 25 + d, SHAFT);
            c.Line(x, 10 + d, x, 25 + d, Rgb(230, 230, 230));
            if (strike) {
                c.Rect(14, 17 + d, 15, 1, Rgb(200, 170, 120));
                c.Rect(29, 16 + d, 2, 3, STEEL);
            }
        } else {
            const int x = dir == DOWN ? 7 : 24;
            c.Line(x + 1, 11 + d, x - 1, 17 + d, SHAFT);
            c.Line(x - 1, 17 + d, x + 1, 24 + d, SHAFT);
            c.Line(x + 1, 11 + d, x + 1, 24 + d, Rgb(230, 230, 230));
            if (strike) {
                const int ax = dir == DOWN ? 16 : 16;
                // The front or back arrow runs down the centre column, downwards facing down and
                // from row 0 when seen from behind.
                c.Rect(ax, dir == DOWN ? 20 : 0, 1, 12, Rgb(200, 170, 120));
                c.Rect(ax - 1, dir == DOWN ? 29 : 0, 3, 3, STEEL);
            }
        }
        break;
    case Weapon::Club:
        if (side && strike) {
            c.Rect(24, 15 + d, 7, 4, SHAFT);
            c.Rect(29, 14 + d, 3, 6, Shade(SHAFT, -20));
        } else if (side) {
            c.Line(18, 21 + d, 22, 13 + d, SHAFT);
            c.Rect(21, 11 + d, 3, 4, Shade(SHAFT, -20));
        } else {
            const int x = dir == DOWN ? 22 : 9;
            c.Rect(x, strike ? 24 + d : 17 + d, 3, 6, SHAFT);
            c.Rect(x - 1, strike ? 27 + d : 15 + d, 5, 3, Shade(SHAFT, -20));
        }
        break;
    }
}

void Humanoid(Cell& c, const Look& l, int dir, int pose) {
    const bool side = dir == LEFT || dir == RIGHT;
    // Facing left draws the right-facing figure into a mirrored cell; mirroring is turned off
    // again after the outline.
    c.SetMirrored(dir == LEFT);
    const int drawDir = dir == LEFT ? RIGHT : dir;
    // Weapons seen from behind go first, so the body covers their lower part.
    if (drawDir == UP && !(pose == 2)) WeaponFor(c, l, drawDir, pose);
    Legs(c, l, drawDir, pose);
    Body(c, l, drawDir);
    Head(c, l, drawDir);
    if (side) SideArm(c, l, pose);
    // Together with the first call this draws the weapon exactly once: before the body from behind
    // at rest, after it otherwise.
    if (drawDir != UP || pose == 2) WeaponFor(c, l, drawDir, pose);
    // Outline runs last so the ink traces the whole silhouette, weapon included.
    c.Outline(INK);
    c.SetMirrored(false);
}

void Slime(Cell& c, int dir, int pose) {
    constexpr Color body = Rgb(96, 196, 92);
    // Rest is an 11x8 blob, a step flattens it to 12x7 and drops it a row, a strike stretches it
    // to 9x11 and raises it.
    double rx = 11, ry = 8, cy = 22;
    if (pose == 1) rx = 12, ry = 7, cy = 23;
    if (pose == 2) rx = 9, ry = 11, cy = 18;
    c.Ellipse(16, cy, rx, ry, Shade(body, -40));
    // The lighter inner ellipse is offset up and left, leaving a darker rim at right and bottom.
    c.Ellipse(15, cy - 1, rx - 1.5, ry - 1.5, body);
    c.Ellipse(12, cy - ry * 0.45, 2.5, 1.5, Rgb(210, 250, 200));
    const int ey = static_cast<int>(cy) - 1;
    if (dir == DOWN) {
        c.Rect(12, ey, 2, 3, EYE);
        c.Rect(18, ey, 2, 3, EYE);
        if (pose == 2) c.Rect(14, ey + 4, 4, 2, Rgb(60, 30, 30));
    } else if (dir == LEFT || dir == RIGHT) {
        // The slime is not mirrored, so sideways eyes are placed per direction: x 20 and 24 facing
        // right, 10 and 6 facing left; facing up shows none.
        const int ex = dir == RIGHT ? 20 : 10;
        c.Rect(ex, ey, 2, 3, EYE);
        c.Rect(ex + (dir == RIGHT ? 4 : -4), ey, 2, 3, EYE);
    }
    c.Outline(Rgb(30, 70, 30));
}

void Bat(Cell& c, int dir, int pose) {
    constexpr Color fur = Rgb(96, 70, 118);
    constexpr Color wing = Rgb(70, 50, 92);
    const bool up = pose != 1;
    const int cy = pose == 2 ? 18 : 14;
    // Wings: up in the first pose, down in the second.
    for (int k = 0; k < 10; ++k) {
        // Column k counts outward from the body on each side (x 14-k and 17+k). Raised wings start
        // higher near the body and thin from 6 to 3 rows outward; lowered wings are 4 rows and
        // rise outward.
        const int y = up ? cy - 6 + k / 2 : cy + 2 - k / 3;
        c.Rect(15 - k - 1, y, 1, up ? 6 - k / 3 : 4, wing);
        c.Rect(17 + k, y, 1, up ? 6 - k / 3 : 4, wing);
    }
    c.Ellipse(16, cy, 4.5, 5, fur);
    c.Rect(12, cy - 7, 2, 3, fur);
    c.Rect(18, cy - 7, 2, 3, fur);
    if (dir == DOWN || dir == LEFT || dir == RIGHT) {
        // Eyes shift 2 pixels towards the facing side; fangs show only when striking.
        const int shift = dir == LEFT ? -2 : dir == RIGHT ? 2 : 0;
        c.Px(14 + shift, cy - 1, Rgb(250, 60, 60));
        c.Px(18 + shift, cy - 1, Rgb(250, 60, 60));
        if (pose == 2) {
            c.Px(15 + shift, cy + 2, Rgb(250, 250, 250));
            c.Px(17 + shift, cy + 2, Rgb(250, 250, 250));
        }
    }
    c.Outline(Rgb(34, 24, 44));
}

Look LookOf(int sprite) {
    // Every look starts from the same skin and boots; fields a case leaves unset keep Look's
    // defaults or zero.
    Look l{};
    l.skin = Rgb(236, 188, 150);
    l.boots = Rgb(80, 54, 36);
    switch (sprite) {
    case SpriteVillager:
        l.hair = Rgb(120, 76, 40);
        l.top = Rgb(96, 150, 80);
        l.legs = Rgb(126, 100, 70);
        break;
    case SpriteWarrior:
        l.hair = Rgb(150, 90, 40);
        l.top = Rgb(186, 50, 46);
        l.legs = Rgb(90, 80, 76);
        l.accent = Rgb(176, 180, 192);
        l.hat = Hat::Helmet;
        l.weapon = Weapon::Sword;
        break;
    case SpriteMage:
        l.hair = Rgb(220, 220, 230);
        l.top = Rgb(70, 80, 190);
        l.legs = Rgb(60, 60, 140);
        l.accent = Rgb(54, 60, 160);
        l.hat = Hat::Wizard;
        l.weapon = Weapon::Staff;
        l.robe = true;
        break;
    case SpriteArcher:
        l.hair = Rgb(210, 170, 90);
        l.top = Rgb(80, 130, 60);
        l.legs = Rgb(110, 86, 56);
        l.accent = Rgb(50, 104, 50);
        l.hat = Hat::Hood;
        l.weapon = Weapon::Bow;
        break;
    case SpriteGoblin:
        l.skin = Rgb(124, 172, 70);
        l.hair = Rgb(60, 50, 30);
        l.top = Rgb(130, 96, 60);
        l.legs = Rgb(94, 70, 44);
        l.ears = true;
        l.hat = Hat::Bald;
        l.weapon = Weapon::Club;
        l.drop = 2;
        break;
    case SpriteGuard:
        l.hair = Rgb(70, 50, 30);
        l.top = Rgb(50, 80, 160);
        l.legs = Rgb(150, 150, 160);
        l.accent = Rgb(186, 190, 200);
        l.hat = Hat::GuardHelm;
        l.weapon = Weapon::Spear;
        break;
    case SpriteShopkeeper:
        l.hair = Rgb(90, 60, 40);
        l.top = Rgb(150, 110, 170);
        l.legs = Rgb(90, 70, 60);
        l.hat = Hat::Bald;
        l.moustache = true;
        l.apron = true;
        break;
    case SpriteSkeleton:
        l.skin = Rgb(230, 226, 208);
        // Hair takes the skin colour, though the Bald hat skips the hair pass anyway.
        l.hair = l.skin;
        l.top = Rgb(214, 210, 192);
        l.legs = Rgb(206, 202, 184);
        l.boots = Rgb(180, 176, 160);
        l.hat = Hat::Bald;
        l.bones = true;
        l.weapon = Weapon::Sword;
        break;
    case SpriteVillagerWoman:
        l.hair = Rgb(170, 60, 40);
        l.top = Rgb(220, 150, 60);
        l.legs = Rgb(200, 120, 60);
        l.accent = Rgb(240, 230, 200);
        l.longHair = true;
        l.robe = true;
        break;
    case SpriteTrainer:
        // An old master in a brown habit, white-haired and bearded, leaning on his staff:
        // nobody takes him for a player.
        l.skin = Rgb(226, 180, 146);
        l.hair = Rgb(236, 236, 236);
        l.top = Rgb(122, 84, 50);
        l.legs = Rgb(100, 68, 40);
        l.accent = Rgb(220, 190, 90);
        l.hat = Hat::Bald;
        l.moustache = true;
        l.robe = true;
        l.weapon = Weapon::Staff;
        break;
    default:
        break;
    }
    return l;
}

} // namespace

QImage DrawSpriteSheet() {
    // Filled with the key colour so every pixel no figure draws is transparent.
    QImage image(SPRITE_CELLS_PER_ROW * CELL, SPRITE_COUNT * CELL, QImage::Format_RGB32);
    image.fill(KEY);
    for (int s = 0; s < SPRITE_COUNT; ++s)
        for (int dir = 0; dir < 4; ++dir)
            for (int frame = 0; frame < 3; ++frame) {
                Cell cell(image, dir * 3 + frame, s);
                // The game shows frame 0 at rest facing down or right and frame 1 facing up or
                // left; each step passes through the other one. Draw the rest pose for the
                // former and the stepping pose for the latter; frame 2 strikes.
                const bool restFrame = (dir == DOWN || dir == RIGHT) ? frame == 0 : frame == 1;
                const int pose = frame == 2 ? 2 : restFrame ? 0 : 1;
                // Slime and bat rows use their own routines; every other row is a humanoid built
                // from its Look.
                if (s == SpriteSlime)
                    Slime(cell, dir, pose);
                else if (s == SpriteBat)
                    Bat(cell, dir, pose);
                else
                    Humanoid(cell, LookOf(s), dir, pose);
            }
    return image;
}

} // namespace corvel::worldgen
