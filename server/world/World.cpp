/*
 * Moves world definitions between world.json, JSON definition objects and the World the server
 * plays. ReadWorldFolder parses a world folder and checks it strictly, refusing the first bad
 * entry with the file and the entry named, and returns a WorldSource. ApplyStart and
 * ApplyDefinition then copy that JSON into World records, clamping each number to its field. The
 * *Source functions turn records back into JSON under the same keys ApplyDefinition reads, and
 * WorldFromFolder joins reading and applying.
 */
#include "server/world/World.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <cmath>
#include <limits>

#include "model/CodePage.h"
#include "model/MapFile.h"
#include "server/rules/ChatText.h"

namespace corvel::server {

namespace {

// A number of the JSON object clamped into the width of T, so a careless world file
// cannot wrap a value.
template <typename T> T Num(const QJsonObject& o, const char* key) {
    // A missing or non-numeric value reads as 0. The value is clamped and then cut toward zero:
    // for std::uint8_t, 300 gives 255, -5 gives 0 and 2.7 gives 2.
    const double v = o.value(QLatin1String(key)).toDouble(0.0);
    const double lo = static_cast<double>(std::numeric_limits<T>::min());
    const double hi = static_cast<double>(std::numeric_limits<T>::max());
    return static_cast<T>(std::clamp(v, lo, hi));
}

std::string Text(const QJsonObject& o, const char* key) {
    // The JSON text is converted with Utf8ToCp1252 before the bytes are screened.
    std::string text = Utf8ToCp1252(o.value(QLatin1String(key)).toString().toStdString());
    // Separator and terminator bytes can never travel; a world file must not smuggle them in.
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c == FIELD_SEPARATOR || c == MESSAGE_TERMINATOR; },
        '?');
    return text;
}

QJsonValue Json(const FixedText<NAME_LENGTH>& text) {
    // The record's text is trimmed and converted back with Cp1252ToUtf8, the reverse of Text.
    return QString::fromStdString(Cp1252ToUtf8(text.trimmed()));
}
QJsonValue Json(const FixedText<SAY_LENGTH>& text) {
    return QString::fromStdString(Cp1252ToUtf8(text.trimmed()));
}

} // namespace

DefinitionSource ItemSource(int num, const ItemRecord& r) {
    // The keys match the item layout in LayoutOf and the reads in ApplyDefinition, so
    // ApplyDefinition reads each field written here back into the same field.
    return {DefinitionKind::Item, num,
            QJsonObject{{QStringLiteral("name"), Json(r.Name)},
                        {QStringLiteral("pic"), r.Pic},
                        {QStringLiteral("type"), r.Type},
                        {QStringLiteral("data1"), r.Data1},
                        {QStringLiteral("data2"), r.Data2},
                        {QStringLiteral("data3"), r.Data3}}};
}

DefinitionSource NpcSource(int num, const NpcRecord& r) {
    return {DefinitionKind::Npc, num,
            QJsonObject{{QStringLiteral("name"), Json(r.Name)},
                        {QStringLiteral("attackSay"), Json(r.AttackSay)},
                        {QStringLiteral("sprite"), r.Sprite},
                        {QStringLiteral("spawnSecs"), r.SpawnSecs},
                        {QStringLiteral("behavior"), r.Behavior},
                        {QStringLiteral("range"), r.Range},
                        {QStringLiteral("dropChance"), r.DropChance},
                        {QStringLiteral("dropNum"), r.DropNum},
                        {QStringLiteral("dropValue"), r.DropValue},
                        {QStringLiteral("str"), r.STR},
                        {QStringLiteral("def"), r.DEF},
                        {QStringLiteral("speed"), r.SPEED},
                        {QStringLiteral("magi"), r.MAGI}}};
}

DefinitionSource ShopSource(int num, const ShopRecord& r) {
    QJsonArray trades;
    // Every trade slot the record holds is written in order, empty ones included. ApplyDefinition
    // reads them back in that order into slots 1 upward.
    for (const TradeItemRecord& t : r.TradeItem)
        trades.append(QJsonObject{{QStringLiteral("giveItem"), t.GiveItem},
                                  {QStringLiteral("giveValue"), t.GiveValue},
                                  {QStringLiteral("getItem"), t.GetItem},
                                  {QStringLiteral("getValue"), t.GetValue}});
    return {DefinitionKind::Shop, num,
            QJsonObject{{QStringLiteral("name"), Json(r.Name)},
                        {QStringLiteral("joinSay"), Json(r.JoinSay)},
                        {QStringLiteral("leaveSay"), Json(r.LeaveSay)},
                        {QStringLiteral("fixesItems"), r.FixesItems},
                        {QStringLiteral("trades"), trades}}};
}

DefinitionSource SpellSource(int num, const SpellRecord& r) {
    return {DefinitionKind::Spell, num,
            QJsonObject{{QStringLiteral("name"), Json(r.Name)},
                        {QStringLiteral("classReq"), r.ClassReq},
                        {QStringLiteral("levelReq"), r.LevelReq},
                        {QStringLiteral("type"), r.Type},
                        {QStringLiteral("data1"), r.Data1},
                        {QStringLiteral("data2"), r.Data2},
                        {QStringLiteral("data3"), r.Data3}}};
}

std::optional<World> WorldFromFolder(const QString& folder, QString& error) {
    // Any refusal leaves its reason in `error`, and no World is made.
    const auto source = ReadWorldFolder(folder, error);
    if (!source) return std::nullopt;
    World world;
    ApplyStart(world, source->start);
    // Definitions are applied in the order they were read: classes first, then items, NPCs, shops
    // and spells. The result of each apply is not checked.
    for (const DefinitionSource& def : source->definitions) ApplyDefinition(world, def);
    world.maps = source->maps;
    return world;
}

const char* KindName(DefinitionKind kind) {
    switch (kind) {
    case DefinitionKind::Class:
        return "class";
    case DefinitionKind::Item:
        return "item";
    case DefinitionKind::Npc:
        return "npc";
    case DefinitionKind::Shop:
        return "shop";
    case DefinitionKind::Spell:
        return "spell";
    }
    // Reached only by a value outside the enumeration.
    return "";
}

namespace {

// A number of a definition as world.json may hold it: a whole number within the
// width of the field it is stored in.
struct NumberField {
    const char* key;
    double lo, hi;
};
// The range is the full span of T; for example, Key<std::int16_t> gives -32768 to 32767 and
// Key<std::uint8_t> gives 0 to 255.
template <typename T> constexpr NumberField Key(const char* key) {
    return {key, static_cast<double>(std::numeric_limits<T>::min()),
            static_cast<double>(std::numeric_limits<T>::max())};
}
struct TextKey {
    const char* key;
    // The most bytes the text may take after Utf8ToCp1252.
    int width;
};

struct EntryLayout {
    std::vector<NumberField> numbers;
    std::vector<TextKey> texts;
};

const EntryLayout& LayoutOf(DefinitionKind kind) {
    // The keys and widths each kind may hold. Their types are the ones ApplyDefinition clamps to,
    // so a value that passes these checks is never clamped.
    static const EntryLayout classes{{Key<std::uint8_t>("str"), Key<std::uint8_t>("def"),
                                      Key<std::uint8_t>("speed"), Key<std::uint8_t>("magi"),
                                      Key<std::int32_t>("hp"), Key<std::int32_t>("mp"),
                                      Key<std::int32_t>("sp"), Key<std::int16_t>("sprite")},
                                     {{"name", NAME_LENGTH}}};
    static const EntryLayout items{{Key<std::int16_t>("pic"), Key<std::uint8_t>("type"),
                                    Key<std::int16_t>("data1"), Key<std::int16_t>("data2"),
                                    Key<std::int16_t>("data3")},
                                   {{"name", NAME_LENGTH}}};
    static const EntryLayout npcs{
        {Key<std::int16_t>("sprite"), Key<std::int32_t>("spawnSecs"), Key<std::uint8_t>("behavior"),
         Key<std::uint8_t>("range"), Key<std::int16_t>("dropChance"), Key<std::uint8_t>("dropNum"),
         Key<std::int16_t>("dropValue"), Key<std::uint8_t>("str"), Key<std::uint8_t>("def"),
         Key<std::uint8_t>("speed"), Key<std::uint8_t>("magi")},
        {{"name", NAME_LENGTH}, {"attackSay", SAY_LENGTH}}};
    static const EntryLayout shops{
        {Key<std::uint8_t>("fixesItems")},
        {{"name", NAME_LENGTH}, {"joinSay", SAY_LENGTH}, {"leaveSay", SAY_LENGTH}}};
    static const EntryLayout spells{{Key<std::uint8_t>("classReq"), Key<std::uint8_t>("levelReq"),
                                     Key<std::uint8_t>("type"), Key<std::int16_t>("data1"),
                                     Key<std::int16_t>("data2"), Key<std::int16_t>("data3")},
                                    {{"name", NAME_LENGTH}}};
    switch (kind) {
    case DefinitionKind::Class:
        return classes;
    case DefinitionKind::Item:
        return items;
    case DefinitionKind::Npc:
        return npcs;
    case DefinitionKind::Shop:
        return shops;
    case DefinitionKind::Spell:
        // Spell, and any value outside the enumeration, get the spell layout.
        break;
    }
    return spells;
}

QString NumberProblem(const QJsonObject& o, const NumberField& k) {
    if (!o.contains(QLatin1String(k.key))) return {}; // a missing value is 0
    const QJsonValue v = o.value(QLatin1String(k.key));
    const double d = v.toDouble();
    // Only a JSON number counts. A string "3" fails isDouble, 3.5 fails the whole-number test, and
    // 256 is out of range for a std::uint8_t field.
    if (v.isDouble() && d == std::floor(d) && d >= k.lo && d <= k.hi) return {};
    // The message names the key and its range, e.g. "str must be a whole number from 0 to 255".
    return QStringLiteral("%1 must be a whole number from %2 to %3")
        .arg(QLatin1String(k.key))
        .arg(static_cast<long long>(k.lo))
        .arg(static_cast<long long>(k.hi));
}

// What is wrong with an entry of world.json, or an empty text.
QString EntryProblem(const QJsonValue& value, DefinitionKind kind) {
    // Each check returns at the first problem, so only one problem is reported per entry. Keys
    // that are not in the layout are not checked at all.
    if (!value.isObject()) return QStringLiteral("not an object");
    const QJsonObject o = value.toObject();
    const EntryLayout& layout = LayoutOf(kind);
    for (const NumberField& k : layout.numbers)
        if (QString p = NumberProblem(o, k); !p.isEmpty()) return p;
    for (const TextKey& k : layout.texts) {
        // A missing text is allowed; it becomes empty when applied.
        if (!o.contains(QLatin1String(k.key))) continue;
        const QJsonValue v = o.value(QLatin1String(k.key));
        if (!v.isString()) return QStringLiteral("%1 must be a text").arg(QLatin1String(k.key));
        // The width counts bytes after Utf8ToCp1252, not the UTF-8 bytes of the JSON.
        if (Utf8ToCp1252(v.toString().toStdString()).size() > static_cast<std::size_t>(k.width))
            return QStringLiteral("%1 may hold at most %2 characters").arg(QLatin1String(k.key)).arg(k.width);
    }
    if (kind == DefinitionKind::Shop && o.contains(QLatin1String("trades"))) {
        const QJsonValue trades = o.value(QLatin1String("trades"));
        // A trades value that is not an array is refused here, before toArray could turn it into
        // an empty list.
        if (!trades.isArray() || trades.toArray().size() > LIMIT_TRADES)
            return QStringLiteral("trades must be a list of at most %1 offers").arg(LIMIT_TRADES);
        const QJsonArray list = trades.toArray();
        for (qsizetype i = 0; i < list.size(); ++i) {
            if (!list.at(i).isObject()) return QStringLiteral("offer %1 is not an object").arg(i + 1);
            // Each offer's four numbers must fit std::int32_t, the width ApplyDefinition clamps
            // them to.
            for (const char* key : {"giveItem", "giveValue", "getItem", "getValue"})
                if (QString p = NumberProblem(list.at(i).toObject(), Key<std::int32_t>(key)); !p.isEmpty())
                    return QStringLiteral("offer %1: %2").arg(i + 1).arg(p);
        }
    }
    return {};
}

} // namespace

std::optional<WorldSource> ReadWorldFolder(const QString& folder, QString& error) {
    // The folder path is used as given, and every file named in world.json is read relative to it.
    const QDir dir(folder);
    QFile file(dir.filePath(QStringLiteral("world.json")));
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("cannot read %1").arg(file.fileName());
        return std::nullopt;
    }
    QJsonParseError parseError{};
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parseError);
    // A parse error is reported with its byte offset. Valid JSON whose top level is an array or
    // another value gets the second message.
    if (!doc.isObject()) {
        error = parseError.error != QJsonParseError::NoError
                    ? QStringLiteral("%1 does not parse at byte %2: %3")
                          .arg(file.fileName())
                          .arg(parseError.offset)
                          .arg(parseError.errorString())
                    : QStringLiteral("%1 is not a JSON object").arg(file.fileName());
        return std::nullopt;
    }
    // Each refusal names the file and the entry, so a world kept by hand is mended where it broke.
    const auto refuse = [&](const QString& entry, const QString& why) {
        error = QStringLiteral("%1: %2: %3").arg(file.fileName(), entry, why);
        return std::nullopt;
    };
    const QJsonObject root = doc.object();
    WorldSource source;
    const QJsonValue start = root.value(QLatin1String("start"));
    // A missing start is allowed. toObject then gives an empty object, and ApplyStart falls back
    // to map 1 at 0,0.
    if (!start.isUndefined() && !start.isObject()) return refuse(QStringLiteral("start"), "not an object");
    source.start = start.toObject();
    source.motd = Text(root, "motd");
    // When the message of the day runs past MAX_CHAT_LENGTH bytes, it is cut rather than refused.
    if (source.motd.size() > static_cast<std::size_t>(MAX_CHAT_LENGTH)) source.motd.resize(MAX_CHAT_LENGTH);
    for (const char* key : {"map", "x", "y"})
        if (QString p = NumberProblem(source.start, Key<std::int16_t>(key)); !p.isEmpty())
            return refuse(QStringLiteral("start"), p);

    // A missing list counts as empty; a value of any other type yields nullopt, which the caller
    // refuses.
    const auto list = [&](const char* key) -> std::optional<QJsonArray> {
        const QJsonValue v = root.value(QLatin1String(key));
        if (v.isUndefined()) return QJsonArray{};
        if (!v.isArray()) return std::nullopt;
        return v.toArray();
    };
    const auto entryName = [](const char* key, qsizetype i) {
        // Entries are counted from 1 in messages, so index 0 of items is "items entry 1".
        return QStringLiteral("%1 entry %2").arg(QLatin1String(key)).arg(i + 1);
    };

    const auto classes = list("classes");
    if (!classes) return refuse(QStringLiteral("classes"), "not a list");
    // Classes carry no num: a class's place in the list, counted from 0, is its number, so at most
    // LIMIT_CLASS_INDEX + 1 classes fit.
    if (classes->size() > LIMIT_CLASS_INDEX + 1)
        return refuse(QStringLiteral("classes"),
                      QStringLiteral("at most %1 classes").arg(LIMIT_CLASS_INDEX + 1));
    for (qsizetype i = 0; i < classes->size(); ++i) {
        if (QString p = EntryProblem(classes->at(i), DefinitionKind::Class); !p.isEmpty())
            return refuse(entryName("classes", i), p);
        source.definitions.push_back({DefinitionKind::Class, static_cast<int>(i), classes->at(i).toObject()});
    }

    const std::pair<const char*, DefinitionKind> numbered[] = {{"items", DefinitionKind::Item},
                                                               {"npcs", DefinitionKind::Npc},
                                                               {"shops", DefinitionKind::Shop},
                                                               {"spells", DefinitionKind::Spell}};
    for (const auto& [key, kind] : numbered) {
        const auto entries = list(key);
        if (!entries) return refuse(QLatin1String(key), "not a list");
        // Indexed by num from 1 to 255, so slot 0 is never used. It is made fresh for each kind,
        // so an item and an NPC may share a number.
        std::vector<bool> seen(256, false);
        for (qsizetype i = 0; i < entries->size(); ++i) {
            const QJsonValue v = entries->at(i);
            const QJsonValue num = v.toObject().value(QLatin1String("num"));
            const int n = num.toInt(0);
            // num must be a JSON number equal to its int value, which refuses 3.5 and strings. v
            // is tested here too, because toObject of a non-object gives an empty object with no
            // num.
            if (!v.isObject() || !num.isDouble() || num.toDouble() != n || n < 1 || n > 255)
                return refuse(entryName(key, i), "num must be a whole number from 1 to 255");
            // The duplicate test comes before EntryProblem, so a repeated num is reported even
            // when the entry is also malformed.
            if (seen[static_cast<std::size_t>(n)])
                return refuse(entryName(key, i), QStringLiteral("number %1 is defined twice").arg(n));
            seen[static_cast<std::size_t>(n)] = true;
            if (QString p = EntryProblem(v, kind); !p.isEmpty()) {
                // A world's maker knows an NPC by its name more than by its place in the list.
                QString entry = entryName(key, i);
                // The name is read even from an entry that failed, to label the refusal; only NPC
                // entries are labelled with it.
                const QString name = v.toObject().value(QLatin1String("name")).toString().trimmed();
                if (kind == DefinitionKind::Npc && !name.isEmpty())
                    entry += QStringLiteral(" (%1)").arg(name);
                return refuse(entry, p);
            }
            // The whole object is kept, num included; ApplyDefinition reads only the keys it
            // knows.
            source.definitions.push_back({kind, n, v.toObject()});
        }
    }

    const auto maps = list("maps");
    if (!maps) return refuse(QStringLiteral("maps"), "not a list");
    for (qsizetype i = 0; i < maps->size(); ++i) {
        const QJsonObject o = maps->at(i).toObject();
        const QJsonValue num = o.value(QLatin1String("num"));
        const int n = num.toInt(0);
        const QString name = o.value(QLatin1String("file")).toString();
        // The same num rules as for definitions, but bounded by ValidMapNumber.
        if (!maps->at(i).isObject() || !num.isDouble() || num.toDouble() != n || !ValidMapNumber(n))
            return refuse(entryName("maps", i),
                          QStringLiteral("num must be a whole number from 1 to %1").arg(LIMIT_MAPS));
        // Map numbers are checked against those already read, since source.maps is keyed by num.
        if (source.maps.count(n))
            return refuse(entryName("maps", i), QStringLiteral("map %1 is listed twice").arg(n));
        // Only plain relative names inside the world folder.
        if (name.isEmpty() || name.contains(QLatin1String("..")) || QDir::isAbsolutePath(name))
            return refuse(entryName("maps", i), "file must name a file inside the world folder");
        // The name is resolved against the world folder. The checks above have already refused
        // empty names, absolute names and any name containing "..", even one such as a..map.
        QFile mapFile(dir.filePath(name));
        if (!mapFile.open(QIODevice::ReadOnly))
            return refuse(entryName("maps", i), QStringLiteral("cannot read %1").arg(mapFile.fileName()));
        // One byte more than a map file holds is read, so a longer file reaches DecodeMap as
        // longer than MAP_FILE_SIZE instead of cut to exactly that size.
        const QByteArray bytes = mapFile.read(static_cast<qint64>(MAP_FILE_SIZE) + 1);
        MapRecord map;
        if (!DecodeMap(std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                 static_cast<std::size_t>(bytes.size())),
                       map))
            return refuse(entryName("maps", i), QStringLiteral("%1 is not a map file of %2 bytes")
                                                    .arg(mapFile.fileName())
                                                    .arg(MAP_FILE_SIZE));
        source.maps[n] = map;
    }
    // A world needs at least one map; ExportWorld keeps the same rule before it writes a folder.
    if (source.maps.empty()) {
        error = QStringLiteral("%1 names no map").arg(file.fileName());
        return std::nullopt;
    }
    return source;
}

void ApplyStart(World& world, const QJsonObject& start) {
    // Missing values fall back to map 1 at 0,0. x and y are clamped into the grid, so x = -3 gives
    // 0, while the map number is taken as given.
    world.start.map = start.value(QLatin1String("map")).toInt(1);
    world.start.x = std::clamp(start.value(QLatin1String("x")).toInt(0), 0, MAP_COLUMNS - 1);
    world.start.y = std::clamp(start.value(QLatin1String("y")).toInt(0), 0, MAP_ROWS - 1);
}

bool ApplyDefinition(World& world, const DefinitionSource& def) {
    const QJsonObject& o = def.data;
    switch (def.kind) {
    case DefinitionKind::Class: {
        // Class numbers run from 0 to LIMIT_CLASS_INDEX. The list grows to hold the number, so
        // defining class 3 first leaves classes 0 to 2 default-made.
        if (def.num < 0 || def.num > LIMIT_CLASS_INDEX) return false;
        if (world.classes.size() <= static_cast<std::size_t>(def.num))
            world.classes.resize(static_cast<std::size_t>(def.num) + 1);
        ClassDef& c = world.classes[static_cast<std::size_t>(def.num)];
        // Missing keys give empty text and 0, so a partial definition resets the fields it leaves
        // out.
        c.record.Name = Text(o, "name");
        c.record.STR = Num<std::uint8_t>(o, "str");
        c.record.DEF = Num<std::uint8_t>(o, "def");
        c.record.SPEED = Num<std::uint8_t>(o, "speed");
        c.record.MAGI = Num<std::uint8_t>(o, "magi");
        c.record.HP = Num<std::int32_t>(o, "hp");
        c.record.MP = Num<std::int32_t>(o, "mp");
        c.record.SP = Num<std::int32_t>(o, "sp");
        c.sprite = Num<std::int16_t>(o, "sprite");
        return true;
    }
    case DefinitionKind::Item: {
        // Items, NPCs, shops and spells go into slots the world already holds; a num with no slot
        // returns false and changes nothing.
        ItemRecord* r = world.items.find(def.num);
        if (!r) return false;
        r->Name = Text(o, "name");
        r->Pic = Num<std::int16_t>(o, "pic");
        r->Type = Num<std::uint8_t>(o, "type");
        r->Data1 = Num<std::int16_t>(o, "data1");
        r->Data2 = Num<std::int16_t>(o, "data2");
        r->Data3 = Num<std::int16_t>(o, "data3");
        return true;
    }
    case DefinitionKind::Npc: {
        NpcRecord* r = world.npcs.find(def.num);
        if (!r) return false;
        r->Name = Text(o, "name");
        r->AttackSay = Text(o, "attackSay");
        r->Sprite = Num<std::int16_t>(o, "sprite");
        r->SpawnSecs = Num<std::int32_t>(o, "spawnSecs");
        r->Behavior = Num<std::uint8_t>(o, "behavior");
        r->Range = Num<std::uint8_t>(o, "range");
        r->DropChance = Num<std::int16_t>(o, "dropChance");
        r->DropNum = Num<std::uint8_t>(o, "dropNum");
        r->DropValue = Num<std::int16_t>(o, "dropValue");
        r->STR = Num<std::uint8_t>(o, "str");
        r->DEF = Num<std::uint8_t>(o, "def");
        r->SPEED = Num<std::uint8_t>(o, "speed");
        r->MAGI = Num<std::uint8_t>(o, "magi");
        return true;
    }
    case DefinitionKind::Shop: {
        ShopRecord* r = world.shops.find(def.num);
        if (!r) return false;
        r->Name = Text(o, "name");
        r->JoinSay = Text(o, "joinSay");
        r->LeaveSay = Text(o, "leaveSay");
        // Any nonzero value is stored as 1, e.g. 7 becomes 1.
        r->FixesItems = Num<std::uint8_t>(o, "fixesItems") != 0 ? 1 : 0;
        const QJsonArray trades = o.value(QLatin1String("trades")).toArray();
        // Every slot from 1 to LIMIT_TRADES is rewritten. Offers fill the slots in list order, and
        // slots past the end of the list are reset to a default TradeItemRecord, so no earlier
        // offer lingers.
        for (int k = 1; k <= LIMIT_TRADES; ++k) {
            TradeItemRecord t;
            if (k <= trades.size()) {
                const QJsonObject to = trades.at(k - 1).toObject();
                t.GiveItem = Num<std::int32_t>(to, "giveItem");
                t.GiveValue = Num<std::int32_t>(to, "giveValue");
                t.GetItem = Num<std::int32_t>(to, "getItem");
                t.GetValue = Num<std::int32_t>(to, "getValue");
            }
            r->TradeItem[k] = t;
        }
        return true;
    }
    case DefinitionKind::Spell: {
        SpellRecord* r = world.spells.find(def.num);
        if (!r) return false;
        r->Name = Text(o, "name");
        r->ClassReq = Num<std::uint8_t>(o, "classReq");
        r->LevelReq = Num<std::uint8_t>(o, "levelReq");
        r->Type = Num<std::uint8_t>(o, "type");
        r->Data1 = Num<std::int16_t>(o, "data1");
        r->Data2 = Num<std::int16_t>(o, "data2");
        r->Data3 = Num<std::int16_t>(o, "data3");
        return true;
    }
    }
    // Reached only by a kind outside the enumeration.
    return false;
}

} // namespace corvel::server
