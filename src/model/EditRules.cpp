/*
 * Checks the definitions and maps staff edit, field by field, in a fixed order, and returns the
 * first problem found as the message shown to the staff member, so a record with several faults
 * reports only the earliest. Small local helpers test inclusive ranges and phrase the messages, so
 * every refusal reads alike. Stored fixed-width texts are checked trimmed through TextProblem.
 * MapProblem checks the map's properties first and then every tile, where the tile's attribute
 * code decides which of its data fields are checked and what range each must be in.
 */
#include "model/EditRules.h"

#include "model/Codes.h"

namespace corvel {

namespace {

using Problem = std::optional<std::string>;

// Both ends are included.
bool Within(long value, long lo, long hi) {
    return value >= lo && value <= hi;
}

std::string Range(std::string_view what, long lo, long hi) {
    return std::string(what) + " must be from " + std::to_string(lo) + " to " + std::to_string(hi);
}

// e.g. 300 against 0..255 for "the picture" gives "the picture must be from 0 to 255".
Problem InRange(long value, long lo, long hi, std::string_view what) {
    if (Within(value, lo, hi)) return std::nullopt;
    return Range(what, lo, hi);
}

// A map number that may be 0 for none.
Problem MapOrNone(long value, std::string_view what) {
    // e.g. 0 and 1000 pass, while 1001 and -1 are refused.
    if (value == 0 || Within(value, 1, LIMIT_MAPS)) return std::nullopt;
    return std::string(what) + " must be 0 or a map from 1 to " + std::to_string(LIMIT_MAPS);
}

// A stored text holds no control character (a width overflow cannot be stored at all).
template <std::size_t Width> Problem Said(const FixedText<Width>& text, std::string_view what) {
    // Padding blanks are trimmed off first, so they never count as characters; the trimmed text
    // cannot exceed Width, which leaves only the control-character test able to fail.
    return TextProblem(text.trimmed(), Width, what);
}

template <std::size_t Width> Problem Named(const FixedText<Width>& name) {
    // An all-blank name trims to empty, so it fails here before any text check.
    if (name.trimmed().empty()) return std::string("the name is empty");
    return Said(name, "the name");
}

std::string At(int x, int y) {
    return " at " + std::to_string(x) + ", " + std::to_string(y);
}

Problem TileProblem(const TileRecord& t, int x, int y) {
    // Every one of the four layers must lie in 0..1784 (255 * 7 - 1).
    for (const std::int16_t layer : {t.Ground, t.Mask, t.Anim, t.Fringe})
        if (!Within(layer, 0, HIGHEST_TILE_NUMBER))
            return Range("the tile numbers" + At(x, y), 0, HIGHEST_TILE_NUMBER);
    // Stays nullopt for the attributes that use no data.
    Problem p;
    switch (static_cast<TileAttribute>(t.Type)) {
    case TileAttribute::None:
    case TileAttribute::Blocked:
    case TileAttribute::NpcAvoid:
        break;
    case TileAttribute::Warp:
        // Each assignment inside a condition stops the chain at the first failing field, so later
        // fields are checked only when earlier ones pass.
        if (!(p = InRange(t.Data1, 1, LIMIT_MAPS, "the map of the warp" + At(x, y))))
            if (!(p = InRange(t.Data2, 0, MAP_COLUMNS - 1, "the column of the warp" + At(x, y))))
                p = InRange(t.Data3, 0, MAP_ROWS - 1, "the row of the warp" + At(x, y));
        break;
    case TileAttribute::Item:
        if (!(p = InRange(t.Data1, 1, LIMIT_ITEMS, "the item" + At(x, y))))
            p = InRange(t.Data2, 0, 32767, "the amount of the item" + At(x, y));
        break;
    case TileAttribute::Key:
        if (!(p = InRange(t.Data1, 1, LIMIT_ITEMS, "the key of the door" + At(x, y))))
            p = InRange(t.Data2, 0, 1, "whether the key is taken" + At(x, y));
        break;
    case TileAttribute::KeyOpen:
        if (!(p = InRange(t.Data1, 0, MAP_COLUMNS - 1, "the column of the door opened" + At(x, y))))
            p = InRange(t.Data2, 0, MAP_ROWS - 1, "the row of the door opened" + At(x, y));
        break;
    default:
        // Any code past KeyOpen, e.g. 7, is refused with the full range of known attributes.
        return Range("the attribute" + At(x, y), 0, static_cast<long>(TileAttribute::KeyOpen));
    }
    return p;
}

} // namespace

// Length is tested before content; only bytes below 32 count as control characters, since each
// byte is read unsigned and bytes from 128 up pass.
std::optional<std::string> TextProblem(std::string_view text, std::size_t width, std::string_view what) {
    if (text.size() > width)
        return std::string(what) + " may hold at most " + std::to_string(width) + " characters";
    for (const char c : text)
        if (static_cast<unsigned char>(c) < 32) return std::string(what) + " holds a control character";
    return std::nullopt;
}

std::optional<std::string> ItemProblem(const ItemRecord& item) {
    if (Problem p = Named(item.Name)) return p;
    // A type of 14 or more has no caption and is refused before the type decides which data fields
    // to check.
    if (item.Type >= ITEM_TYPE_CAPTIONS.size()) return Range("the type", 0, ITEM_TYPE_CAPTIONS.size() - 1);
    if (Problem p = InRange(item.Pic, 0, 255, "the picture")) return p;
    // Equipment uses both data fields; other types reach the checks below.
    if (IsEquipmentType(item.Type)) {
        if (Problem p = InRange(item.Data1, 0, 255, "the durability")) return p;
        return InRange(item.Data2, 0, 255, "the strength");
    }
    if (IsPotionType(item.Type)) return InRange(item.Data1, 0, 255, "the amount");
    // A spell item must name a spell from 1; None, Key and Currency types have no data fields
    // checked.
    if (item.Type == static_cast<int>(ItemType::Spell))
        return InRange(item.Data1, 1, LIMIT_SPELLS, "the spell");
    return std::nullopt;
}

std::optional<std::string> NpcProblem(const NpcRecord& npc) {
    if (Problem p = Named(npc.Name)) return p;
    if (Problem p = Said(npc.AttackSay, "the attack text")) return p;
    if (Problem p = InRange(npc.Sprite, 0, 255, "the sprite")) return p;
    if (npc.SpawnSecs < 0) return std::string("the spawn time cannot be negative");
    if (npc.Behavior >= NPC_BEHAVIOR_CAPTIONS.size())
        return Range("the behavior", 0, NPC_BEHAVIOR_CAPTIONS.size() - 1);
    if (npc.DropChance < 0) return std::string("the drop chance cannot be negative");
    return InRange(npc.DropValue, 0, 255, "the amount dropped");
}

std::optional<std::string> ShopProblem(const ShopRecord& shop) {
    if (Problem p = Named(shop.Name)) return p;
    if (Problem p = Said(shop.JoinSay, "the greeting")) return p;
    if (Problem p = Said(shop.LeaveSay, "the farewell")) return p;
    if (shop.FixesItems > 1) return Range("the repair flag", 0, 1);
    // Offers are numbered from 1 to LIMIT_TRADES, and those numbers index TradeItem and appear in
    // the messages.
    for (long k = 1; k <= LIMIT_TRADES; ++k) {
        const TradeItemRecord& t = shop.TradeItem[k];
        const std::string offer = "offer " + std::to_string(k);
        // 0 is allowed for both items, as "none".
        if (Problem p = InRange(t.GiveItem, 0, LIMIT_ITEMS, "the item given in " + offer)) return p;
        if (Problem p = InRange(t.GetItem, 0, LIMIT_ITEMS, "the item got in " + offer)) return p;
        if (t.GiveValue < 0 || t.GetValue < 0) return "the amounts of " + offer + " cannot be negative";
    }
    return std::nullopt;
}

std::optional<std::string> SpellProblem(const SpellRecord& spell, std::size_t classCount) {
    if (Problem p = Named(spell.Name)) return p;
    // e.g. with 3 classes the requirement may be 0 to 3.
    if (Problem p = InRange(spell.ClassReq, 0, static_cast<long>(classCount), "the class")) return p;
    if (Problem p = InRange(spell.LevelReq, 1, 255, "the level")) return p;
    if (spell.Type >= SPELL_TYPE_CAPTIONS.size()) return Range("the type", 0, SPELL_TYPE_CAPTIONS.size() - 1);
    // Give Item uses Data1 as the item and Data2 as the amount; every other spell type uses Data1
    // as the amount.
    if (spell.Type == static_cast<int>(SpellType::GiveItem)) {
        if (Problem p = InRange(spell.Data1, 1, LIMIT_ITEMS, "the item given")) return p;
        return InRange(spell.Data2, 0, 32767, "the amount given");
    }
    return InRange(spell.Data1, 0, 255, "the amount");
}

std::optional<std::string> MapProblem(const MapRecord& map) {
    // Unlike definitions, a map name may be blank.
    if (Problem p = Said(map.Name, "the name")) return p;
    if (map.Moral >= MAP_MORAL_CAPTIONS.size()) return Range("the moral", 0, MAP_MORAL_CAPTIONS.size() - 1);
    // The four neighbours and the boot map share the 0-or-a-map rule, so they are checked in one
    // loop, in this order.
    const struct {
        std::int16_t value;
        const char* what;
    } numbers[] = {{map.Up, "the map up"},
                   {map.Down, "the map down"},
                   {map.Left, "the map left"},
                   {map.Right, "the map right"},
                   {map.BootMap, "the boot map"}};
    for (const auto& n : numbers)
        if (Problem p = MapOrNone(n.value, n.what)) return p;
    if (Problem p = InRange(map.BootX, 0, MAP_COLUMNS - 1, "the boot column")) return p;
    if (Problem p = InRange(map.BootY, 0, MAP_ROWS - 1, "the boot row")) return p;
    // Rows outermost, so the first tile reported is the top-most, then left-most, bad tile.
    for (int y = 0; y < MAP_ROWS; ++y)
        for (int x = 0; x < MAP_COLUMNS; ++x)
            if (Problem p = TileProblem(map.Tile.at(x, y), x, y)) return p;
    return std::nullopt;
}

} // namespace corvel
