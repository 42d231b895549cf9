#pragma once

#include <QImage>

// Item pictures: one column of items.bmp, picture n at top n * 32.
namespace corvel::worldgen {

enum ItemPic : int {
    PicGold = 0,
    PicSword,
    PicArmor,
    PicHelmet,
    PicShield,
    PicRedPotion,
    PicBluePotion,
    PicGreenPotion,
    PicKey,
    PicScroll,
    PicAxe,
    PicStaff,
    PicBow,
    PicBread,
    PicPoison,
    PicRing,
    PIC_COUNT
};

QImage DrawItemSheet();

} // namespace corvel::worldgen
