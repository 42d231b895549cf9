#pragma once

#include <QString>

// Draws a generated map the way the game composes it, to judge the art.
namespace corvel::worldgen {

// Reads OUTDIR's sheets, world.json and maps/mapN.dat and writes a 512x384 PNG:
// ground, then animation (phase 1) or mask, items, characters, fringe. With
// `attrs`, a coloured mark shows each tile attribute. Returns a process exit code.
int RunPreview(const QString& outDir, int mapNum, const QString& pngPath, bool phase, bool attrs);

} // namespace corvel::worldgen
