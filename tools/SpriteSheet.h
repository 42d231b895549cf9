#pragma once

#include <QImage>

// The characters of the sample world, one row of sprites.bmp each: 12 cells,
// three frames (two walking poses, one attack pose) for up, down, left, right.
namespace corvel::worldgen {

inline constexpr int SPRITE_CELLS_PER_ROW = 12;

enum Sprite : int {
    SpriteVillager = 0,
    SpriteWarrior,
    SpriteMage,
    SpriteArcher,
    SpriteSlime,
    SpriteGoblin,
    SpriteGuard,
    SpriteShopkeeper,
    SpriteSkeleton,
    SpriteVillagerWoman,
    SpriteBat,
    SpriteTrainer,
    SPRITE_COUNT
};

QImage DrawSpriteSheet();

} // namespace corvel::worldgen
