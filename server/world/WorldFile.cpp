/*
 * Builds the text of world.json by hand, so that key order and line layout stay fixed and one
 * changed definition changes one line. Per-record functions chain a Line builder whose keys come
 * out in the order they are added. AppendList wraps those one-line objects in a named array with
 * one entry per line. WorldFileText takes the classes, maps and start point from the World and the
 * other definitions from the `defined` list, then joins the sections in a fixed order.
 * Windows-1252 texts are converted to UTF-8 and escaped on the way out.
 */
#include "server/world/WorldFile.h"

#include <cstdio>
#include <string>
#include <string_view>

#include "model/CodePage.h"

namespace corvel::server {

namespace {

// A JSON string of a Windows-1252 text, as UTF-8.
std::string JsonString(std::string_view cp1252) {
    // Conversion to UTF-8 comes first, so the escaping works on UTF-8 bytes: only the quote, the
    // backslash and control bytes below 0x20 are escaped, and bytes of multi-byte characters pass
    // through unchanged.
    std::string out = "\"";
    for (const char c : Cp1252ToUtf8(cp1252)) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        default:
            // The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative
            // and would otherwise all test below 0x20.
            if (static_cast<unsigned char>(c) < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned char>(c));
                out += escaped;
            } else {
                out += c;
            }
        }
    }
    return out + "\"";
}

// One JSON object on one line, keys in the order they are added.
class Line {
public:
    Line& number(const char* key, long long value) { return raw(key, std::to_string(value)); }
    template <std::size_t Width> Line& text(const char* key, const FixedText<Width>& value) {
        // Only the trimmed form of the fixed-width field reaches the file.
        return raw(key, JsonString(value.trimmed()));
    }
    // The value is inserted as it stands, so it must already be valid JSON (a quoted string from
    // JsonString, or the trades array). The first key opens the brace and each later key is
    // preceded by ", ".
    Line& raw(const char* key, const std::string& json) {
        text_ += text_.empty() ? "{" : ", ";
        text_ += "\"";
        text_ += key;
        text_ += "\": ";
        text_ += json;
        return *this;
    }
    // The builder itself stays open; the closing brace is added only to the returned copy, and an
    // object with no keys gives "{}".
    std::string done() const { return text_.empty() ? "{}" : text_ + "}"; }

private:
    std::string text_;
};

// No "num" key: a class's number is its place in the classes list, which WorldFileText writes
// whole and in order.
std::string ClassLine(const ClassDef& c) {
    const ClassRecord& r = c.record;
    return Line()
        .text("name", r.Name)
        .number("sprite", c.sprite)
        .number("str", r.STR)
        .number("def", r.DEF)
        .number("speed", r.SPEED)
        .number("magi", r.MAGI)
        .number("hp", r.HP)
        .number("mp", r.MP)
        .number("sp", r.SP)
        .done();
}

std::string ItemLine(int n, const ItemRecord& r) {
    return Line()
        .number("num", n)
        .text("name", r.Name)
        .number("pic", r.Pic)
        .number("type", r.Type)
        .number("data1", r.Data1)
        .number("data2", r.Data2)
        .number("data3", r.Data3)
        .done();
}

std::string NpcLine(int n, const NpcRecord& r) {
    return Line()
        .number("num", n)
        .text("name", r.Name)
        .text("attackSay", r.AttackSay)
        .number("sprite", r.Sprite)
        .number("spawnSecs", r.SpawnSecs)
        .number("behavior", r.Behavior)
        .number("range", r.Range)
        .number("dropChance", r.DropChance)
        .number("dropNum", r.DropNum)
        .number("dropValue", r.DropValue)
        .number("str", r.STR)
        .number("def", r.DEF)
        .number("speed", r.SPEED)
        .number("magi", r.MAGI)
        .done();
}

std::string ShopLine(int n, const ShopRecord& r) {
    // Every slot of TradeItem is written, empty ones too, so the array always has as many entries
    // as the record has slots.
    std::string trades = "[";
    for (const TradeItemRecord& t : r.TradeItem) {
        // A size above 1 means an entry already follows the "[", so the separator comes only
        // between entries.
        if (trades.size() > 1) trades += ", ";
        trades += Line()
                      .number("giveItem", t.GiveItem)
                      .number("giveValue", t.GiveValue)
                      .number("getItem", t.GetItem)
                      .number("getValue", t.GetValue)
                      .done();
    }
    trades += "]";
    return Line()
        .number("num", n)
        .text("name", r.Name)
        .text("joinSay", r.JoinSay)
        .text("leaveSay", r.LeaveSay)
        .number("fixesItems", r.FixesItems)
        .raw("trades", trades)
        .done();
}

std::string SpellLine(int n, const SpellRecord& r) {
    return Line()
        .number("num", n)
        .text("name", r.Name)
        .number("classReq", r.ClassReq)
        .number("levelReq", r.LevelReq)
        .number("type", r.Type)
        .number("data1", r.Data1)
        .number("data2", r.Data2)
        .number("data3", r.Data3)
        .done();
}

// Only the map's number, file and name go into world.json; map 7 gives "file": "maps/map7.dat".
std::string MapLine(int n, const MapRecord& map) {
    return Line()
        .number("num", n)
        .raw("file", JsonString(MapFileName(n).toStdString()))
        .text("name", map.Name)
        .done();
}

// `"key": [` lines `]`, one entry per line.
void AppendList(std::string& out, const char* key, const std::vector<std::string>& lines, bool last) {
    // Two lines A and B give `  "items": [`, then `    A,` and `    B` each on its own line, then
    // `  ],`. An empty list gives `  "items": [],` on one line. `last` drops the comma after the
    // final member.
    out += "  \"";
    out += key;
    out += "\": [";
    for (std::size_t i = 0; i < lines.size(); ++i) {
        out += i == 0 ? "\n    " : ",\n    ";
        out += lines[i];
    }
    out += lines.empty() ? "]" : "\n  ]";
    out += last ? "\n" : ",\n";
}

} // namespace

QString MapFileName(int num) {
    return QStringLiteral("maps/map%1.dat").arg(num);
}

QByteArray WorldFileText(const World& world, const std::vector<DefinedEntry>& defined,
                         std::string_view motd) {
    std::vector<std::string> classes, items, npcs, shops, spells, maps;
    // Only the entries named here are written, in the order given. An entry whose number has no
    // record in its table is skipped without error.
    for (const auto& [kind, n] : defined) {
        switch (kind) {
        case DefinitionKind::Class:
            // Class entries in `defined` are ignored.
            break; // all of them below: a class's number is its place in the list
        case DefinitionKind::Item:
            if (const ItemRecord* r = world.items.find(n)) items.push_back(ItemLine(n, *r));
            break;
        case DefinitionKind::Npc:
            if (const NpcRecord* r = world.npcs.find(n)) npcs.push_back(NpcLine(n, *r));
            break;
        case DefinitionKind::Shop:
            if (const ShopRecord* r = world.shops.find(n)) shops.push_back(ShopLine(n, *r));
            break;
        case DefinitionKind::Spell:
            if (const SpellRecord* r = world.spells.find(n)) spells.push_back(SpellLine(n, *r));
            break;
        }
    }
    // Classes and maps come from the world itself. Maps come out in ascending number, since
    // std::map iterates in key order.
    for (const ClassDef& c : world.classes) classes.push_back(ClassLine(c));
    for (const auto& [n, map] : world.maps) maps.push_back(MapLine(n, map));

    std::string out = "{\n  \"start\": ";
    out += Line().number("map", world.start.map).number("x", world.start.x).number("y", world.start.y).done();
    out += ",\n";
    // The motd key is left out when the text is empty. When it is present it takes a trailing
    // comma, because the lists always follow it.
    if (!motd.empty()) out += "  \"motd\": " + JsonString(motd) + ",\n";
    AppendList(out, "classes", classes, false);
    AppendList(out, "items", items, false);
    AppendList(out, "npcs", npcs, false);
    AppendList(out, "shops", shops, false);
    AppendList(out, "spells", spells, false);
    // The maps list is the last member of the object, so it is written without a trailing comma.
    AppendList(out, "maps", maps, true);
    out += "}\n";
    return QByteArray::fromStdString(out);
}

} // namespace corvel::server
