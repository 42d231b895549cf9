/*
 * Writes a small fixture world to disk and runs a GameServer in the test process, so tests can
 * talk to it over loopback. ServerHarness writes world.json and one encoded map file per fixture
 * map into one temporary folder, keeps accounts in another, gives the server a test clock and
 * listens on a free local port. RawClient speaks the wire format directly: readyRead splits
 * incoming bytes into messages and queues them, and waitFor, receives and sync run the Qt event
 * loop until a wanted message is queued, which also lets the in-process server do its work.
 * Helpers chain the steps before play in the order the server needs: account, login, character,
 * usechar, then needmap.
 */
#include "ServerHarness.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <gtest/gtest.h>

#include "model/MapFile.h"
#include "net/wire/MessageBuilder.h"

namespace corvel::server::testing {

// Every map starts with ground 1 on all tiles and Revision 5; numbers 1 to 4 add their own
// content, and any other number gives the safe-zone Garden.
MapRecord FixtureMap(int num) {
    MapRecord m;
    for (int i = 0; i < MAP_TILE_COUNT; ++i) m.Tile.byIndex(i).Ground = 1;
    m.Revision = 5;
    if (num == 1) {
        m.Name = "Town";
        m.Right = 2;
        m.Shop = 1;
        m.Music = 1;
        m.Tile.at(5, 5).Type = static_cast<std::uint8_t>(TileAttribute::Blocked);
        TileRecord& door = m.Tile.at(6, 5);
        door.Type = static_cast<std::uint8_t>(TileAttribute::Key);
        // Data1 names the item that unlocks this door: 3, the Key in WriteFixtureWorld.
        door.Data1 = 3;
        door.Data2 = 1; // the key is used up
        TileRecord& warp = m.Tile.at(10, 2);
        warp.Type = static_cast<std::uint8_t>(TileAttribute::Warp);
        // Data1 is the destination map, 3, the Cave.
        warp.Data1 = 3;
        warp.Data2 = 3;
        warp.Data3 = 3;
        TileRecord& item = m.Tile.at(2, 2);
        item.Type = static_cast<std::uint8_t>(TileAttribute::Item);
        // Data1 is the item number, 1 (Gold), and Data2 the amount, 25, as a pickup reports.
        item.Data1 = 1;
        item.Data2 = 25;
        TileRecord& key = m.Tile.at(3, 2);
        key.Type = static_cast<std::uint8_t>(TileAttribute::Item);
        key.Data1 = 3;
        key.Data2 = 1;
        TileRecord& opener = m.Tile.at(8, 8);
        opener.Type = static_cast<std::uint8_t>(TileAttribute::KeyOpen);
        // Data1 and Data2 give the door this tile opens, (6,5).
        opener.Data1 = 6;
        opener.Data2 = 5;
        // The town's one NPC is npc 1, the Clerk.
        m.Npc[1] = 1;
    } else if (num == 2) {
        m.Name = "Field";
        m.Left = 1;
        m.Tile.at(0, 3).Type = static_cast<std::uint8_t>(TileAttribute::Blocked);
    } else if (num == 3) {
        m.Name = "Cave";
    } else if (num == 4) {
        m.Name = "Arena";
        m.BootMap = 1;
        m.BootX = 12;
        m.BootY = 9;
        m.Tile.at(0, 0).Type = static_cast<std::uint8_t>(TileAttribute::NpcAvoid);
        TileRecord& gold = m.Tile.at(1, 1);
        gold.Type = static_cast<std::uint8_t>(TileAttribute::Item);
        gold.Data1 = 1;
        gold.Data2 = 40;
        m.Npc[1] = 2;
        m.Npc[2] = 3;
        m.Npc[3] = 4;
    } else {
        m.Name = "Garden";
        m.Moral = static_cast<std::uint8_t>(MapMoral::SafeZone);
    }
    return m;
}

// Writes world.json and one map file per fixture map, 1 to FIXTURE_MAPS; players start on (7,6) of
// startMap.
void WriteFixtureWorld(const QString& folder, int startMap) {
    QDir(folder).mkpath(QStringLiteral("maps"));
    QJsonObject root;
    root[QStringLiteral("start")] = QJsonObject{{"map", startMap}, {"x", 7}, {"y", 6}};
    // Array order is the class index: Warrior 0, Mage 1, as addchar's class field and
    // newcharclasses show.
    root[QStringLiteral("classes")] = QJsonArray{QJsonObject{{"name", "Warrior"},
                                                             {"str", 8},
                                                             {"def", 6},
                                                             {"speed", 4},
                                                             {"magi", 2},
                                                             {"hp", 30},
                                                             {"mp", 5},
                                                             {"sp", 20},
                                                             {"sprite", 1}},
                                                 QJsonObject{{"name", "Mage"},
                                                             {"str", 3},
                                                             {"def", 3},
                                                             {"speed", 5},
                                                             {"magi", 9},
                                                             {"hp", 18},
                                                             {"mp", 30},
                                                             {"sp", 12},
                                                             {"sprite", 2}}};
    root[QStringLiteral("items")] = QJsonArray{
        QJsonObject{
            {"num", 1}, {"name", "Gold"}, {"pic", 0}, {"type", 12}, {"data1", 0}, {"data2", 0}, {"data3", 0}},
        QJsonObject{
            {"num", 2}, {"name", "Stick"}, {"pic", 2}, {"type", 1}, {"data1", 2}, {"data2", 1}, {"data3", 0}},
        QJsonObject{
            {"num", 3}, {"name", "Key"}, {"pic", 7}, {"type", 11}, {"data1", 0}, {"data2", 0}, {"data3", 0}},
        QJsonObject{{"num", 4},
                    {"name", "Sword"},
                    {"pic", 1},
                    {"type", 1},
                    {"data1", 20},
                    {"data2", 4},
                    {"data3", 0}},
        QJsonObject{{"num", 5},
                    {"name", "Red Potion"},
                    {"pic", 5},
                    {"type", 5},
                    {"data1", 10},
                    {"data2", 0},
                    {"data3", 0}},
        QJsonObject{{"num", 6},
                    {"name", "Heal Scroll"},
                    {"pic", 9},
                    {"type", 13},
                    {"data1", 1},
                    {"data2", 0},
                    {"data3", 0}},
        QJsonObject{{"num", 7},
                    {"name", "Bolt Scroll"},
                    {"pic", 9},
                    {"type", 13},
                    {"data1", 2},
                    {"data2", 0},
                    {"data3", 0}}};
    // Every NPC shares sprite 5, a 10-second respawn, the same drop settings and magi 0; the
    // arguments set the rest.
    const auto npc = [](int num, const char* name, const char* say, int behavior, int range, int str, int def,
                        int speed) {
        return QJsonObject{
            {"num", num},           {"name", name},   {"attackSay", say}, {"sprite", 5},  {"spawnSecs", 10},
            {"behavior", behavior}, {"range", range}, {"dropChance", 1},  {"dropNum", 1}, {"dropValue", 5},
            {"str", str},           {"def", def},     {"speed", speed},   {"magi", 0}};
    };
    root[QStringLiteral("npcs")] =
        QJsonArray{npc(1, "Clerk", "Not in my shop!", 3, 0, 1, 1, 1), npc(2, "Slime", "Blub!", 0, 3, 4, 3, 1),
                   npc(3, "Bat", "Screech!", 1, 2, 2, 5, 1), npc(4, "Guard", "Halt!", 4, 4, 6, 6, 4),
                   npc(5, "Ogre", "Crush!", 0, 3, 80, 1, 1)};
    // Every trade asks for Gold, item 1, in return for another item.
    root[QStringLiteral("shops")] = QJsonArray{QJsonObject{
        {"num", 1},
        {"name", "Smithy"},
        {"joinSay", "Hello"},
        {"leaveSay", "Bye"},
        {"fixesItems", 1},
        {"trades",
         QJsonArray{QJsonObject{{"giveItem", 1}, {"giveValue", 10}, {"getItem", 3}, {"getValue", 1}},
                    QJsonObject{{"giveItem", 1}, {"giveValue", 10}, {"getItem", 5}, {"getValue", 1}},
                    QJsonObject{{"giveItem", 1}, {"giveValue", 30}, {"getItem", 4}, {"getValue", 1}},
                    QJsonObject{{"giveItem", 1}, {"giveValue", 5}, {"getItem", 6}, {"getValue", 1}},
                    QJsonObject{{"giveItem", 1}, {"giveValue", 5}, {"getItem", 7}, {"getValue", 1}}}}}};
    root[QStringLiteral("spells")] = QJsonArray{QJsonObject{{"num", 1},
                                                            {"name", "Heal"},
                                                            {"classReq", 0},
                                                            {"levelReq", 1},
                                                            {"type", 0},
                                                            {"data1", 10},
                                                            {"data2", 0},
                                                            {"data3", 0}},
                                                QJsonObject{{"num", 2},
                                                            {"name", "Bolt"},
                                                            {"classReq", 0},
                                                            {"levelReq", 1},
                                                            {"type", 3},
                                                            {"data1", 5},
                                                            {"data2", 0},
                                                            {"data3", 0}}};
    QJsonArray maps;
    for (int n = 1; n <= FIXTURE_MAPS; ++n) {
        const QString file = QStringLiteral("maps/map%1.dat").arg(n);
        maps.append(QJsonObject{{"num", n}, {"file", file}});
        // Each map file is encoded from the same FixtureMap record the tests compare against.
        const MapFileBytes bytes = EncodeMap(FixtureMap(n));
        QFile f(QDir(folder).filePath(file));
        f.open(QIODevice::WriteOnly);
        f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    }
    root[QStringLiteral("maps")] = maps;
    QFile f(QDir(folder).filePath(QStringLiteral("world.json")));
    f.open(QIODevice::WriteOnly);
    f.write(QJsonDocument(root).toJson());
}

ServerHarness::ServerHarness() : ServerHarness(ServerOptions{}) {}

// Caller's dataDir, worldDir and hashCost are always replaced by the temporary folders and the
// minimal hash cost; the result is kept in options_ so restart builds the same server.
ServerHarness::ServerHarness(ServerOptions options, int startMap) {
    WriteFixtureWorld(world_.path(), startMap);
    options.dataDir = data_.path();
    options.worldDir = world_.path();
    options.hashCost = HashCost::Minimal();
    options_ = options;
    build(options_);
}

void ServerHarness::build(ServerOptions options) {
    // The old server is destroyed before the new one is built, so two servers never use the same
    // data directory at once.
    server_.reset();
    server_ = std::make_unique<GameServer>(options);
    // Set before start so the server uses the test clock from the beginning.
    server_->setClock(&clock_);
    QString error;
    if (!server_->start(error)) qFatal("server start failed: %s", qPrintable(error));
    // Listening on port 0 takes any free port, so port_ may change after each restart.
    port_ = server_->listen(0, QHostAddress::LocalHost);
    if (port_ == 0) qFatal("server listen failed");
}

void ServerHarness::restart() {
    // Same options and data directory, so saved accounts, characters and maps carry over.
    build(options_);
}

StandInSocket::StandInSocket(const QHostAddress& peer) {
    // The socket claims to be open and connected without any network connection behind it.
    setOpenMode(QIODevice::ReadWrite | QIODevice::Unbuffered);
    setSocketState(QAbstractSocket::ConnectedState);
    if (!peer.isNull()) setPeerAddress(peer);
}

void StandInSocket::hangUp() {
    // Drops to the unconnected state and emits disconnected, as a real socket would on hang-up.
    setSocketState(QAbstractSocket::UnconnectedState);
    emit disconnected();
}

qint64 StandInSocket::writeData(const char* data, qint64 size) {
    // Every write is kept in written and reported as fully written.
    written.append(data, static_cast<std::size_t>(size));
    return size;
}

// Splits on NUL bytes: "a\0b\0" and "a\0b" both give {"a","b"}, "a\0\0b" keeps the empty middle
// field, and an empty message gives no fields.
Fields Split(std::string_view message) {
    Fields out;
    std::size_t start = 0;
    for (std::size_t i = 0; i < message.size(); ++i) {
        if (message[i] == '\0') {
            out.emplace_back(message.substr(start, i - start));
            start = i + 1;
        }
    }
    if (start < message.size()) out.emplace_back(message.substr(start));
    return out;
}

long Num(const Fields& f, std::size_t i) {
    // A missing field gives -1; std::stol throws on an empty or non-numeric field.
    return i < f.size() ? std::stol(f[i]) : -1;
}

std::string Alert(RawClient& c, int timeoutMs) {
    const Fields f = c.waitFor("alertmsg", timeoutMs);
    // A timed-out wait gives "<no alert>" rather than an empty string.
    return f.size() > 1 ? f[1] : std::string("<no alert>");
}

QString ServerProgram() {
    return qEnvironmentVariable("CORVEL_BIN_DIR") + "/corvel-server";
}

RawClient::RawClient(quint16 port, const QHostAddress& from) {
    // Connected before connecting, so no early data is missed.
    QObject::connect(&socket_, &QTcpSocket::readyRead, [this] { onReadyRead(); });
    if (!from.isNull()) socket_.bind(from);
    socket_.connectToHost(QHostAddress::LocalHost, port);
    (void)QTest::qWaitFor([this] { return connected(); }, 3000);
    // Small requests go out at once, as the game client's do, not held back for a late ack.
    socket_.setSocketOption(QAbstractSocket::LowDelayOption, 1);
}

void RawClient::onReadyRead() {
    const QByteArray data = socket_.readAll();
    // Bytes are buffered and only complete messages are popped, so a message split across reads
    // waits for its remainder.
    buffer_.append(data.constData(), static_cast<std::size_t>(data.size()));
    while (auto m = buffer_.pop()) queue_.push_back(Split(*m));
}

void RawClient::send(const std::string& name, const Fields& fields) {
    MessageBuilder b(name);
    for (const std::string& f : fields) b.text(f);
    sendRaw(QByteArray::fromStdString(b.build()));
}

void RawClient::sendRaw(const QByteArray& bytes) {
    socket_.write(bytes);
    socket_.flush();
}

// Takes the first queued message with this name and erases it along with every earlier message, so
// skipped messages are lost: from [loginok, playerhp, checkformap], waitFor("playerhp") leaves
// [checkformap]. On timeout it returns an empty Fields.
Fields RawClient::waitFor(const std::string& name, int timeoutMs) {
    Fields found;
    (void)QTest::qWaitFor(
        [&] {
            for (auto it = queue_.begin(); it != queue_.end(); ++it) {
                if (!it->empty() && (*it)[0] == name) {
                    found = *it;
                    queue_.erase(queue_.begin(), it + 1);
                    return true;
                }
            }
            return false;
        },
        timeoutMs);
    return found;
}

// Only looks; the queue is left as it is.
bool RawClient::receives(const std::string& name, int timeoutMs) {
    return QTest::qWaitFor(
        [&] {
            for (const Fields& f : queue_)
                if (!f.empty() && f[0] == name) return true;
            return false;
        },
        timeoutMs);
}

// Only one of the two probes is answered, so its reply marks that the server has got this far; the
// tests rely on it coming after the replies to earlier requests. Only that reply is erased, and
// other messages stay queued.
bool RawClient::sync(int timeoutMs) {
    // "getclasses" is answered in every state but the game; "spells" only in the game.
    send("spells");
    send("getclasses");
    return QTest::qWaitFor(
        [&] {
            for (auto it = queue_.begin(); it != queue_.end(); ++it) {
                if (!it->empty() && ((*it)[0] == "spells" || (*it)[0] == "newcharclasses")) {
                    queue_.erase(it);
                    return true;
                }
            }
            return false;
        },
        timeoutMs);
}

bool RawClient::waitForDisconnect(int timeoutMs) {
    return QTest::qWaitFor([this] { return socket_.state() == QAbstractSocket::UnconnectedState; },
                           timeoutMs);
}

std::vector<std::string> RawClient::pendingNames() const {
    std::vector<std::string> names;
    // A message with no fields shows as an empty name.
    for (const Fields& f : queue_) names.push_back(f.empty() ? std::string() : f[0]);
    return names;
}

void RawClient::createAccount(const std::string& name, const std::string& password) {
    send("newaccount", {name, password});
    const Fields answer = waitFor("alertmsg");
    // ADD_FAILURE marks the test failed but lets it go on.
    if (answer.size() < 2 || answer[1] != "Your account has been created!")
        ADD_FAILURE() << "account " << name
                      << " not created: " << (answer.size() > 1 ? answer[1] : "no answer");
}

void RawClient::login(const std::string& name, const std::string& password) {
    send("login", {name, password, "1", "0", "0"});
    // A failed login gets an alert instead, so this wait times out and the failure shows in later
    // steps.
    waitFor("allchars");
}

void RawClient::createCharacter(const std::string& name, int slot, int cls) {
    // Fields are name, "0", class index and slot, the same order as addchar in the tests.
    send("addchar", {name, "0", std::to_string(cls), std::to_string(slot)});
    waitFor("allchars");
}

int RawClient::enterGame(int charSlot, bool needMap) {
    send("usechar", {std::to_string(charSlot)});
    const Fields ok = waitFor("loginok");
    // Returns 0 when the map check or ingame never comes; otherwise the player number from
    // loginok's field 1, or 0 if that field is missing.
    if (waitFor("checkformap").empty()) return 0;
    send("needmap", {needMap ? "yes" : "no"});
    if (waitFor("ingame").empty()) return 0;
    return ok.size() > 1 ? std::stoi(ok[1]) : 0;
}

} // namespace corvel::server::testing
