/*
 * Converts between a MapRecord and the values shown in the properties dialog. FillMapProperties
 * turns numbers into box texts and list positions. ApplyMapProperties parses them back through one
 * FormReader. The helper lists build the map and music boxes from MapChoices, and a map number is
 * shown with its name when a named entry exists. Writing is all-or-nothing: every field is read
 * first, and the map changes only when the reader reports no problem.
 */
#include "editor/MapPropertiesForm.h"

#include "editor/DefinitionLists.h"
#include "editor/FormFilling.h"
#include "editor/FormReader.h"
#include "model/Codes.h"
#include "platform/QtText.h"

namespace corvel {

QStringList MapNumberEntries(const MapChoices& choices) {
    // The no-map entry comes first; the known maps follow in the order MapChoices holds them.
    QStringList entries{QStringLiteral("0: No map")};
    for (const auto& [n, name] : choices.maps) entries << FromWire(DefinitionLine(n, name));
    return entries;
}

QString MapNumberText(long n, const MapChoices& choices) {
    for (const auto& [known, name] : choices.maps)
        if (known == n && !name.empty()) return QLatin1Char(' ') + FromWire(DefinitionLine(n, name));
    return BoxNumber(n);
}

QStringList MusicEntries(const MapChoices& choices) {
    QStringList entries;
    for (const auto& [n, title] : choices.tunes) entries << QStringLiteral("%1: %2").arg(n).arg(title);
    return entries;
}

int MusicEntryOf(int n, const MapChoices& choices) {
    for (std::size_t i = 0; i < choices.tunes.size(); ++i)
        if (choices.tunes[i].first == n) return static_cast<int>(i);
    return -1;
}

MapPropertiesForm FillMapProperties(const MapRecord& map, const MapChoices& choices) {
    MapPropertiesForm f;
    f.name = FromWire(map.Name.trimmed());
    f.up = MapNumberText(map.Up, choices);
    f.down = MapNumberText(map.Down, choices);
    f.left = MapNumberText(map.Left, choices);
    f.right = MapNumberText(map.Right, choices);
    // A moral beyond the caption list becomes -1 instead of an out-of-range position; e.g. with 3
    // captions, Moral 5 gives -1.
    f.moral = map.Moral < MAP_MORAL_CAPTIONS.size() ? map.Moral : -1;
    f.music = map.Music;
    f.bootMap = MapNumberText(map.BootMap, choices);
    f.bootX = BoxNumber(map.BootX);
    f.bootY = BoxNumber(map.BootY);
    f.shop = map.Shop;
    // map.Npc is indexed from 1 and the form's array from 0, so NPC slot i goes to npcs[i-1].
    for (long i = 1; i <= LIMIT_MAP_NPCS; ++i) f.npcs[static_cast<std::size_t>(i - 1)] = map.Npc[i];
    return f;
}

std::optional<QString> ApplyMapProperties(const MapPropertiesForm& f, MapRecord& map) {
    FormReader r;
    // All reads run before the single ok() check below, and none of them touches map.
    const std::string name = r.text(f.name, QStringLiteral("Name"));
    const auto up = r.number<std::int16_t>(f.up, QStringLiteral("Up"));
    const auto down = r.number<std::int16_t>(f.down, QStringLiteral("Down"));
    const auto left = r.number<std::int16_t>(f.left, QStringLiteral("Left"));
    const auto right = r.number<std::int16_t>(f.right, QStringLiteral("Right"));
    const int moral = r.choice(f.moral, static_cast<int>(MAP_MORAL_CAPTIONS.size()),
                               QStringLiteral("Choose an entry in the \"Moral\" list."));
    // Music and shop accept values below 256, matching the one-byte fields they are cast into.
    const int music = r.choice(f.music, 256, QStringLiteral("\"Music\" must be a number from 0 to 255."));
    const auto bootMap = r.number<std::int16_t>(f.bootMap, QStringLiteral("Boot Map"));
    // Boot X and Y are read as 8-bit values, narrower than the 16-bit map numbers above.
    const auto bootX = r.number<std::uint8_t>(f.bootX, QStringLiteral("Boot X"));
    const auto bootY = r.number<std::uint8_t>(f.bootY, QStringLiteral("Boot Y"));
    const int shop = r.choice(f.shop, 256, QStringLiteral("Choose an entry in the \"Shop\" list."));
    std::array<int, LIMIT_MAP_NPCS> npcs{};
    for (std::size_t i = 0; i < npcs.size(); ++i)
        npcs[i] = r.choice(f.npcs[i], 256, QStringLiteral("Choose an entry in each \"NPC's\" list."));
    // Returning here leaves map exactly as it was, since nothing above writes to it.
    if (!r.ok()) return r.problem();

    map.Name.set(name);
    map.Up = up;
    map.Down = down;
    map.Left = left;
    map.Right = right;
    map.Moral = static_cast<std::uint8_t>(moral);
    map.Music = static_cast<std::uint8_t>(music);
    map.BootMap = bootMap;
    map.BootX = bootX;
    map.BootY = bootY;
    map.Shop = static_cast<std::uint8_t>(shop);
    // The same 1-based to 0-based shift as in FillMapProperties.
    for (long i = 1; i <= LIMIT_MAP_NPCS; ++i)
        map.Npc[i] = static_cast<std::uint8_t>(npcs[static_cast<std::size_t>(i - 1)]);
    return std::nullopt;
}

QString KeptWarpMapText(const QString& text) {
    const std::int64_t n = ReadNumber(ToWire(text));
    // Example: "0" and any number above LIMIT_MAPS become "1", while a text whose leading number
    // is in range is kept unchanged, name included.
    return (n <= 0 || n > LIMIT_MAPS) ? QStringLiteral("1") : text;
}

} // namespace corvel
