/*
 * Gives the fuzz harness a whole game server without a network: a world written to one temporary
 * folder, a database in another, and sockets that record what the server writes to them. The
 * constructor writes the world, builds the server, hashes the shared password once and seeds the
 * accounts. Each input then connects NullSockets, feeds bytes, calls settle so the server's queued
 * work runs, and ends with resetStorage. The fixture's QPointers go null when the server deletes a
 * socket, which is how the harness sees that a connection ended. rebuild swaps in a fresh server
 * on the same folders and clock.
 */
#include "fuzz/server/ServerFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>
#include <sqlite3.h>

#include "model/Codes.h"
#include "model/MapFile.h"
#include "net/wire/ReceiveBuffer.h"
#include "server/game/StartingCharacter.h"

namespace corvel::server::fuzzing {

// Open and connected from the start, so the server can write at once; nothing ever arrives through
// it, since bytes reach the server by feed.
NullSocket::NullSocket() {
    setOpenMode(QIODevice::ReadWrite | QIODevice::Unbuffered);
    setSocketState(QAbstractSocket::ConnectedState);
}

NullSocket::~NullSocket() {
    // FUZZ_SERVER_TRACE=1 lists what each connection was sent, to see where an input leads.
    static const bool trace = qEnvironmentVariableIntValue("FUZZ_SERVER_TRACE") != 0;
    if (!trace) return;
    std::string names;
    ReceiveBuffer split;
    split.append(sent);
    // Splits the recorded bytes back into messages; for the four chat-like ones the first field
    // after the name is listed instead of the name, so a trace reads like the dialogue.
    while (const auto m = split.pop()) {
        std::string_view name = m->substr(0, m->find(FIELD_SEPARATOR));
        std::string shown(name);
        if (name == "alertmsg" || name == "playermsg" || name == "saymsg" || name == "broadcastmsg")
            shown.assign(
                m->substr(name.size() + 1, m->find(FIELD_SEPARATOR, name.size() + 1) - name.size() - 1));
        names.append(shown).append(" | ");
    }
    std::fprintf(stderr, "connection was sent: %s\n", names.c_str());
}

void NullSocket::hangUp() {
    // A second hang-up is ignored, so the server sees disconnected once however often the harness
    // calls it.
    if (state() == QAbstractSocket::UnconnectedState) return;
    setSocketState(QAbstractSocket::UnconnectedState);
    emit disconnected();
}

// Each write is checked on its own: any frame the client's buffer drops, or bytes left over as an
// unfinished message, trap the process.
qint64 NullSocket::writeData(const char* data, qint64 size) {
    sent.append(data, static_cast<std::size_t>(size));
    // Everything sent must be whole messages a client accepts.
    ReceiveBuffer check;
    check.append(data, static_cast<std::size_t>(size));
    while (check.pop()) {}
    if (check.dropped() != 0 || check.pending() != 0) {
        std::fprintf(stderr, "server sent a message a client cannot take (%lld bytes)\n",
                     static_cast<long long>(size));
        __builtin_trap();
    }
    return size;
}

// Reads never yield data.
qint64 NullSocket::readData(char*, qint64) {
    return 0;
}

namespace {

// Map 1 leads right to map 2, map 2 left to 1 and up to 3, map 3 down to 2. Every tile starts with
// ground 1 and no attribute.
MapRecord FuzzMap(int num) {
    MapRecord m;
    for (int i = 0; i < MAP_TILE_COUNT; ++i) m.Tile.byIndex(i).Ground = 1;
    m.Revision = 5;
    auto set = [&m](int x, int y, TileAttribute type, int d1 = 0, int d2 = 0, int d3 = 0) {
        TileRecord& t = m.Tile.at(x, y);
        t.Type = static_cast<std::uint8_t>(type);
        t.Data1 = static_cast<std::int16_t>(d1);
        t.Data2 = static_cast<std::int16_t>(d2);
        t.Data3 = static_cast<std::int16_t>(d3);
    };
    if (num == 1) {
        // Start at (13,3): the right edge two steps east, everything else one or two steps away.
        m.Name = "Town";
        m.Right = 2;
        m.Shop = 1;
        m.Music = 1;
        set(13, 1, TileAttribute::Blocked);
        set(11, 3, TileAttribute::Key, 3);
        set(13, 4, TileAttribute::KeyOpen, 11, 3);
        set(14, 2, TileAttribute::Warp, 3, 3, 3);
        set(12, 3, TileAttribute::Item, 1, 25);
        set(13, 2, TileAttribute::Item, 3, 1);
        set(12, 2, TileAttribute::Key, 3, 1);
        m.Npc[1] = 1;
    } else if (num == 2) {
        m.Name = "Field";
        m.Left = 1;
        m.Up = 3;
    } else {
        m.Name = "Cave";
        m.Down = 2;
    }
    return m;
}

} // namespace

// Writes world.json with the start point, classes, items, NPC, shop, spell and map list; each map
// is encoded to its own file under maps/, named by a path relative to the folder. A file that
// cannot be opened stops the process with qFatal.
void WriteFuzzWorld(const QString& folder) {
    QDir(folder).mkpath(QStringLiteral("maps"));
    QJsonObject root;
    root[QStringLiteral("start")] = QJsonObject{{"map", 1}, {"x", 13}, {"y", 3}};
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
        QJsonObject{{"num", 2},
                    {"name", "Sword"},
                    {"pic", 3},
                    {"type", 1},
                    {"data1", 20},
                    {"data2", 3},
                    {"data3", 0}},
        QJsonObject{
            {"num", 3}, {"name", "Key"}, {"pic", 7}, {"type", 11}, {"data1", 0}, {"data2", 0}, {"data3", 0}}};
    root[QStringLiteral("npcs")] = QJsonArray{QJsonObject{{"num", 1},
                                                          {"name", "Rat"},
                                                          {"attackSay", "Squeak"},
                                                          {"sprite", 5},
                                                          {"spawnSecs", 10},
                                                          {"behavior", 0},
                                                          {"range", 3},
                                                          {"dropChance", 2},
                                                          {"dropNum", 1},
                                                          {"dropValue", 5},
                                                          {"str", 1},
                                                          {"def", 1},
                                                          {"speed", 1},
                                                          {"magi", 0}}};
    root[QStringLiteral("shops")] = QJsonArray{QJsonObject{
        {"num", 1},
        {"name", "Smithy"},
        {"joinSay", "Hello"},
        {"leaveSay", "Bye"},
        {"fixesItems", 1},
        {"trades",
         QJsonArray{QJsonObject{{"giveItem", 1}, {"giveValue", 10}, {"getItem", 3}, {"getValue", 1}}}}}};
    root[QStringLiteral("spells")] = QJsonArray{QJsonObject{{"num", 1},
                                                            {"name", "Heal"},
                                                            {"classReq", 0},
                                                            {"levelReq", 1},
                                                            {"type", 0},
                                                            {"data1", 10},
                                                            {"data2", 0},
                                                            {"data3", 0}}};
    QJsonArray maps;
    for (int n = 1; n <= 3; ++n) {
        const QString file = QStringLiteral("maps/map%1.dat").arg(n);
        maps.append(QJsonObject{{"num", n}, {"file", file}});
        const MapFileBytes bytes = EncodeMap(FuzzMap(n));
        QFile f(QDir(folder).filePath(file));
        if (!f.open(QIODevice::WriteOnly)) qFatal("cannot write %s", qPrintable(f.fileName()));
        f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    }
    root[QStringLiteral("maps")] = maps;
    QFile f(QDir(folder).filePath(QStringLiteral("world.json")));
    if (!f.open(QIODevice::WriteOnly)) qFatal("cannot write %s", qPrintable(f.fileName()));
    f.write(QJsonDocument(root).toJson());
}

// Order matters: resetStorage uses the server's database, and it creates and keeps the fixture
// accounts by fixtureHash_, so both must exist first. The hash is computed once here, not per
// input.
ServerFixture::ServerFixture() {
    if (!world_.isValid() || !data_.isValid()) qFatal("no temporary folder");
    WriteFuzzWorld(world_.path());
    rebuild();
    fixtureHash_ = HashPassword(kFixturePassword, HashCost::Minimal());
    resetStorage();
}

void ServerFixture::rebuild() {
    // The old server is destroyed before the new one is built on the same data and world folders.
    server_.reset();
    ServerOptions options;
    options.dataDir = data_.path();
    options.worldDir = world_.path();
    options.hashCost = HashCost::Minimal();
    // Doors close at the next settle (it runs the tick), so no input leaves one open for the next.
    options.doorOpenMs = 0;
    server_ = std::make_unique<GameServer>(options);
    // The server reads the fixture's ManualClock, so time moves only when that clock is advanced.
    server_->setClock(&clock_);
    QString error;
    if (!server_->start(error)) qFatal("server start failed: %s", qPrintable(error));
}

// The QPointer is set before adoption and goes null when the server deletes the socket, which lets
// the harness trap on a socket that outlives its connection.
std::uint64_t ServerFixture::connect(QPointer<NullSocket>& socket) {
    auto* s = new NullSocket;
    socket = s;
    return server_->adoptConnection(s);
}

QString ServerFixture::TempTemplate() {
    // The database is written after every input: keep it in memory where the system allows.
    const QDir shm(QStringLiteral("/dev/shm"));
    // Falls back to the system temp folder where /dev/shm is missing or not writable;
    // QTemporaryDir replaces the XXXXXX to make the folder unique.
    const QString base = shm.exists() && QFileInfo(shm.path()).isWritable() ? shm.path() : QDir::tempPath();
    return QDir(base).filePath(QStringLiteral("corvel-fuzz-XXXXXX"));
}

// Each round finishes pending jobs such as password checks, runs one server tick, delivers queued
// events, then destroys objects scheduled with deleteLater, which processEvents alone leaves
// pending.
void ServerFixture::settle(int rounds) {
    for (int round = 0; round < rounds; ++round) {
        server_->finishPendingWork();
        server_->tick();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

void ServerFixture::resetStorage() {
    // The next input starts an hour later: what one input taught the login back-off and the
    // account-creation limit is forgotten, so every input runs as it would alone.
    clock_.advance(3600 * 1000);
    Database& db = server_->database();
    // sqlite3_total_changes counts rows changed on this connection; if it still equals the count
    // taken after the last reset, no input wrote anything and the reset is skipped.
    // changesAtReset_ starts at -1, so the first call always runs.
    const long long changes = sqlite3_total_changes(db.handle());
    if (changes == changesAtReset_) return;
    // Both deletes share one transaction and accounts go first, so characters whose account was
    // just removed fail the join below and go too.
    db.exec("BEGIN");

    // Accounts made or remade by an input go; so do characters not in their starting slot.
    Statement accounts(db.handle(), "DELETE FROM accounts WHERE NOT (password_hash = ?1 AND "
                                    "name COLLATE BINARY IN (?2, ?3))");
    // An account survives only with an exact fixture name, compared byte for byte, and the fixture
    // hash; one whose hash an input changed is deleted here and recreated below.
    accounts.bind(1, fixtureHash_).bind(2, kFixtureAccounts[0].account).bind(3, kFixtureAccounts[1].account);
    Statement characters(
        db.handle(),
        "DELETE FROM characters WHERE id NOT IN (SELECT c.id FROM characters c JOIN accounts a "
        "ON a.id = c.account_id WHERE c.slot = 1 AND ((a.name = ?1 AND c.name COLLATE BINARY = ?2) "
        "OR (a.name = ?3 AND c.name COLLATE BINARY = ?4)))");
    // A character survives only in slot 1 of a fixture account and under that account's own
    // fixture name; any other character an input made is deleted.
    characters.bind(1, kFixtureAccounts[0].account)
        .bind(2, kFixtureAccounts[0].character)
        .bind(3, kFixtureAccounts[1].account)
        .bind(4, kFixtureAccounts[1].character);
    if (!accounts.run() || !characters.run() || !db.exec("COMMIT")) qFatal("cannot reset the fuzz database");

    const World& world = server_->world();
    for (const FixtureAccount& f : kFixtureAccounts) {
        auto account = db.findAccount(f.account);
        if (!account) {
            if (!db.createAccount(f.account, fixtureHash_)) qFatal("cannot create the fuzz account");
            account = db.findAccount(f.account);
        }
        // The kept or recreated character is rewritten from class 0's starting character, so
        // whatever an input changed in that row returns to the start.
        CharacterRow row = StartingCharacter(world, 0);
        row.accountId = account->id;
        row.slot = 1;
        row.name = f.character;
        // An existing first entry keeps its row id and is overwritten in place; otherwise a new
        // row is created.
        const auto existing = db.characters(account->id)[0];
        if (existing) {
            row.id = existing->id;
            if (!db.saveCharacter(row)) qFatal("cannot reset the fuzz character");
        } else if (db.createCharacter(row) == 0) {
            qFatal("cannot create the fuzz character");
        }
    }
    // Taken after the rewrite, whose own saves count as changes, so the next call skips unless an
    // input wrote something.
    changesAtReset_ = sqlite3_total_changes(db.handle());
}

} // namespace corvel::server::fuzzing
