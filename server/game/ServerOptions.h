#pragma once

#include <QHostAddress>
#include <QString>

#include <cstddef>
#include <cstdint>

#include "server/rules/Combat.h"
#include "server/rules/Drops.h"
#include "server/storage/Passwords.h"

namespace corvel::server {

// Everything about a server that a test, a bench or the command line may set.
struct ServerOptions {
    QString dataDir;  // database and settings
    QString worldDir; // world.json and maps/, read on first start
    // Where accounts live: the data folder's database (one world), or a PostgreSQL database
    // several worlds share. The password is read from a file only the server's user may read.
    enum class AccountStoreKind { Sqlite, Postgresql };
    AccountStoreKind accountStore = AccountStoreKind::Sqlite;
    QString postgresqlHost = QStringLiteral("localhost"); // a host, an address or a socket folder
    int postgresqlPort = 5432;
    QString postgresqlDatabase = QStringLiteral("corvel");
    QString postgresqlUser = QStringLiteral("corvel");
    QString postgresqlPasswordFile; // none: the server needs no password from this user
    HashCost hashCost = HashCost::Interactive();
    int maxConnections = 100;
    // Connections one address may hold at once: a household or a club behind one address
    // plays together, one client cannot take every place.
    int maxConnectionsPerAddress = 8;
    double rateBurst = 60;     // requests a connection may send at once
    double ratePerSecond = 30; // requests per second after that
    int passwordThreads = 2;   // threads hashing and checking passwords
    int maxFailedLogins = 5;   // wrong passwords before the connection is closed
    // Back-off after wrong passwords, per account name and per address (see rules/Backoff).
    int freeLoginFailuresPerAccount = 5;
    int freeLoginFailuresPerAddress = 10;
    int maxLoginWaitSeconds = 60;
    int loginFailureMemorySeconds = 900;
    // Password checks running at once per address and per account name; more are refused at
    // once, so a burst of guesses cannot fill the hashing threads before the back-off learns of it.
    int passwordChecksPerAddress = 2;
    int passwordChecksPerAccount = 1;
    // New accounts: at most this many per connection, and per address in an hour.
    int accountsPerConnection = 2;
    int accountsPerAddressPerHour = 5;
    std::size_t maxSendBacklog = 4 * 1024 * 1024; // bytes queued for a client that does not read
    // The server tick: time-driven work of every feature runs from it.
    int tickMs = 100;
    // Every character in the game is saved this often (position and vitals;
    // inventory, experience and deaths are saved the moment they change).
    int autosaveSeconds = 5;
    // A connection outside the game that sends nothing for this long is closed,
    // so idle connections cannot hold every place.
    int idleSeconds = 600;
    // A player in the game whose client sends nothing for this long is dropped. The client
    // sends nothing while its player stands still, so this is far beyond a pause to read,
    // talk at the keyboard or watch others; it frees the slot of a connection that died
    // without a word (a lost network leaves a half-open socket).
    int gameIdleSeconds = 30 * 60;
    int idleCheckMs = 30000;
    int doorOpenMs = 15000;                              // an opened door closes again after this
    int itemRespawnSeconds = ITEM_RESPAWN_SECONDS;       // an item tile's item comes back after a pickup
    int droppedItemSeconds = DROPPED_ITEM_SECONDS;       // a dropped item vanishes
    int mapDropsPerPlayer = MAP_DROPS_PER_PLAYER;        // items one player may leave lying on one map
    std::int64_t mapChangeGraceMs = MAP_CHANGE_GRACE_MS; // a player between maps is passed by this long
    std::uint32_t randomSeed = 0;                        // 0: a different game every start
    // The status page and metrics over HTTP (server/status): off while the port is 0.
    QString worldName = QStringLiteral("Corvel");
    QHostAddress statusAddress = QHostAddress(QHostAddress::LocalHost);
    quint16 statusPort = 0;
};

} // namespace corvel::server
