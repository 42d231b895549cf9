#include "server/world/World.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <limits>

#include "model/CodePage.h"
#include "model/MapFile.h"

namespace corvel::server {

namespace {

// A number of the JSON object clamped into the width of T, so a careless world file
// cannot wrap a value.
template <typename T> T Num(const QJsonObject& o, const char* key) {
    const double v = o.value(QLatin1String(key)).toDouble(0.0);
    const double lo = static_cast<double>(std::numeric_limits<T>::min());
    const double hi = static_cast<double>(std::numeric_limits<T>::max());
    return static_cast<T>(std::clamp(v, lo, hi));
}

std::string Text(const QJsonObject& o, const char* key) {
    std::string text = Utf8ToCp1252(o.value(QLatin1String(key)).toString().toStdString());
    // Separator and terminator bytes can never travel; a world file must not smuggle them in.
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c == FIELD_SEPARATOR || c == MESSAGE_TERMINATOR; },
        '?');
    return text;
}

QJsonValue Json(const FixedText<NAME_LENGTH>& text) {
    return QString::fromStdString(Cp1252ToUtf8(text.trimmed()));
}
QJsonValue Json(const FixedText<SAY_LENGTH>& text) {
    return QString::fromStdString(Cp1252ToUtf8(text.trimmed()));
}

} // namespace

DefinitionSource ItemSource(int num, const ItemRecord& r) {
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
    return "";
}

std::optional<WorldSource> ReadWorldFolder(const QString& folder, QString& error) {
    const QDir dir(folder);
    QFile file(dir.filePath(QStringLiteral("world.json")));
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("cannot read %1").arg(file.fileName());
        return std::nullopt;
    }
    QJsonParseError parseError{};
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (!doc.isObject()) {
        error = QStringLiteral("%1 is not a JSON object: %2").arg(file.fileName(), parseError.errorString());
        return std::nullopt;
    }
    const QJsonObject root = doc.object();
    WorldSource source;
    source.start = root.value(QLatin1String("start")).toObject();

    const QJsonArray classes = root.value(QLatin1String("classes")).toArray();
    for (qsizetype i = 0; i < classes.size() && i <= LIMIT_CLASS_INDEX; ++i)
        source.definitions.push_back({DefinitionKind::Class, static_cast<int>(i), classes.at(i).toObject()});
    const std::pair<const char*, DefinitionKind> numbered[] = {{"items", DefinitionKind::Item},
                                                               {"npcs", DefinitionKind::Npc},
                                                               {"shops", DefinitionKind::Shop},
                                                               {"spells", DefinitionKind::Spell}};
    for (const auto& [key, kind] : numbered) {
        for (const QJsonValue& v : root.value(QLatin1String(key)).toArray()) {
            const QJsonObject o = v.toObject();
            const int num = o.value(QLatin1String("num")).toInt(0);
            if (num >= 1 && num <= 255) source.definitions.push_back({kind, num, o});
        }
    }
    for (const QJsonValue& v : root.value(QLatin1String("maps")).toArray()) {
        const QJsonObject o = v.toObject();
        const int num = o.value(QLatin1String("num")).toInt(0);
        const QString name = o.value(QLatin1String("file")).toString();
        // Only plain relative names inside the world folder.
        if (!ValidMapNumber(num) || name.isEmpty() || name.contains(QLatin1String("..")) ||
            QDir::isAbsolutePath(name))
            continue;
        QFile mapFile(dir.filePath(name));
        if (!mapFile.open(QIODevice::ReadOnly)) continue;
        const QByteArray bytes = mapFile.read(static_cast<qint64>(MAP_FILE_SIZE) + 1);
        MapRecord map;
        if (!DecodeMap(std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                 static_cast<std::size_t>(bytes.size())),
                       map))
            continue;
        source.maps[num] = map;
    }
    if (source.maps.empty()) {
        error = QStringLiteral("%1 names no readable map").arg(file.fileName());
        return std::nullopt;
    }
    return source;
}

void ApplyStart(World& world, const QJsonObject& start) {
    world.start.map = start.value(QLatin1String("map")).toInt(1);
    world.start.x = std::clamp(start.value(QLatin1String("x")).toInt(0), 0, MAP_COLUMNS - 1);
    world.start.y = std::clamp(start.value(QLatin1String("y")).toInt(0), 0, MAP_ROWS - 1);
}

bool ApplyDefinition(World& world, const DefinitionSource& def) {
    const QJsonObject& o = def.data;
    switch (def.kind) {
    case DefinitionKind::Class: {
        if (def.num < 0 || def.num > LIMIT_CLASS_INDEX) return false;
        if (world.classes.size() <= static_cast<std::size_t>(def.num))
            world.classes.resize(static_cast<std::size_t>(def.num) + 1);
        ClassDef& c = world.classes[static_cast<std::size_t>(def.num)];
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
        r->FixesItems = Num<std::uint8_t>(o, "fixesItems") != 0 ? 1 : 0;
        const QJsonArray trades = o.value(QLatin1String("trades")).toArray();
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
    return false;
}

} // namespace corvel::server
