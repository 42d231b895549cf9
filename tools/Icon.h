#pragma once

#include <QImage>

// The program's icon: the warrior of the sprite sheet on a framed dark tile,
// in the colours of the game's front end.
namespace corvel::worldgen {

// Sizes of the icon theme folders the icon is installed in.
inline constexpr int ICON_SIZES[] = {32, 48, 64, 128, 256};

QImage DrawIcon(int size);

} // namespace corvel::worldgen
