#pragma once

#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QThreadPool>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>

#include "server/net/Session.h"
#include "server/storage/Database.h"
#include "server/storage/Passwords.h"
#include "server/world/World.h"

class QTcpServer;
class QTimer;

namespace corvel {
class Clock;
}

namespace corvel::server {

struct ServerOptions {
    QString dataDir;  // database and settings
    QString worldDir; // world.json and maps/, read on first start
    HashCost hashCost = HashCost::Interactive();
    int maxConnections = 100;
    double rateBurst = 60;                        // requests a connection may send at once
    double ratePerSecond = 30;                    // requests per second after that
    int maxFailedLogins = 5;                      // wrong passwords before the connection is closed
    std::size_t maxSendBacklog = 4 * 1024 * 1024; // bytes queued for a client that does not read
    int autosaveSeconds = 60;
    // A connection outside the game that sends nothing for this long is closed,
    // so idle connections cannot hold every place.
    int idleSeconds = 600;
    int idleCheckMs = 30000;
    int doorOpenMs = 15000; // an opened door closes again after this
};

// Runtime state of one map: items lying on it, NPCs standing on it, open doors.
struct MapState {
    Table<MapItemRecord, 1, LIMIT_MAP_ITEMS> items;
    Table<MapNpcRecord, 1, LIMIT_MAP_NPCS> npcs;
    DoorGrid doors;
    std::string mapDataMessage; // built once per revision
};

// The reference game server. One thread: every socket event and timer runs on
// the Qt event loop of the thread that owns it; password hashing alone runs on
// a worker pool and reports back to that loop.
class GameServer : public QObject {
    Q_OBJECT
public:
    explicit GameServer(ServerOptions options, QObject* parent = nullptr);
    ~GameServer() override;

    // Opens (or creates and seeds) the database and loads the world.
    bool start(QString& error);
    // Listens on the port (0 picks a free one); returns the port, or 0 on failure.
    quint16 listen(quint16 port, const QHostAddress& address = QHostAddress::Any);
    QString errorString() const { return error_; }

    // Saves every character in the game.
    void saveAll();

    // For tests and the load bench.
    const World& world() const { return world_; }
    Database& database() { return db_; }
    int playersInGame() const;
    int connections() const { return static_cast<int>(sessions_.size()); }
    void setClock(const Clock* clock) { clock_ = clock; }

    // For tests and fuzzing: serves a socket that did not come through listen()
    // (a stand-in that records what is sent) and returns the connection's id.
    std::uint64_t adoptConnection(QTcpSocket* socket);
    // Handles bytes as if they had arrived on that connection; nothing once it is closed.
    void receiveBytes(std::uint64_t id, const char* data, std::size_t size);
    // Waits for running password jobs and delivers their answers and other queued work.
    void finishPendingWork();

private:
    std::int64_t now() const;
    void onNewConnection();
    void onReadyRead(Session& s);
    void handleBytes(Session& s, const char* data, std::size_t size);
    void closeSession(Session& s, bool flush);
    void closeIdleSessions();
    void registerHandlers(Session& s);

    // Sending.
    void send(Session& s, const std::string& message);
    void sendAlert(Session& s, std::string_view text, bool thenClose = false);
    void sendChat(Session& s, std::string_view kind, std::string_view text, int color);
    void sendToMap(int map, const std::string& message, const Session* except);
    void sendToGame(const std::string& message, const Session* except);

    // Front end.
    void onNewAccount(Session& s, const MessageFields& f);
    void onDelAccount(Session& s, const MessageFields& f);
    void onLogin(Session& s, const MessageFields& f);
    void onGetClasses(Session& s);
    void onAddChar(Session& s, const MessageFields& f);
    void onDelChar(Session& s, const MessageFields& f);
    void onUseChar(Session& s, const MessageFields& f);
    void sendAllChars(Session& s);
    void logOutAccount(Session& s);
    // Runs a password job on the pool and the continuation back on this thread,
    // if the session still exists by then.
    void runPasswordJob(Session& s, std::function<bool()> job, std::function<void(Session&, bool)> done);
    // Checks the account name and password of fields 1 and 2 on the pool; a
    // wrong pair is refused (and counted), a right one goes on to `verified`.
    void checkPassword(Session& s, const MessageFields& f,
                       std::function<void(Session&, const AccountRow&)> verified);

    // Game.
    void enterGame(Session& s, int slot);
    void leaveGame(Session& s);
    void beginMapChange(Session& s, int map, int x, int y);
    void onNeedMap(Session& s, const MessageFields& f);
    void onPlayerMove(Session& s, const MessageFields& f);
    void onPlayerDir(Session& s, const MessageFields& f);
    void onRequestNewMap(Session& s, const MessageFields& f);
    void onSay(Session& s, const MessageFields& f, std::string_view kind);
    void onPlayerMsg(Session& s, const MessageFields& f);
    void onWhosOnline(Session& s);
    void onPlayerInfo(Session& s, const MessageFields& f);
    void onGetStats(Session& s);
    void onSpells(Session& s);
    void onTrade(Session& s);
    void onMapGetItem(Session& s);
    void onUseItem(Session& s, const MessageFields& f);
    void openDoor(int map, int x, int y);
    bool cellTakenByOther(const Session& s, int map, int x, int y) const;
    Session* findPlayer(std::string_view name);
    MapState& mapState(int map);
    std::string playerDataMessage(const Session& s) const;
    const MapRecord* safeArrivalMap(int map, int& x, int& y) const;
    void placeMapObjects();

    ServerOptions options_;
    QString error_;
    Database db_;
    World world_;
    std::map<int, MapState> maps_;
    QTcpServer* tcp_ = nullptr;
    QTimer* autosave_ = nullptr;
    QTimer* idleCheck_ = nullptr;
    QThreadPool pool_;
    std::unordered_map<std::uint64_t, std::unique_ptr<Session>> sessions_;
    std::uint64_t nextSessionId_ = 1;
    std::array<Session*, LIMIT_PLAYERS + 1> players_{}; // by player slot; index 0 unused
    std::set<std::int64_t> accountsInUse_;
    std::string dummyHash_; // verified against for unknown accounts, so both cases cost the same
    const Clock* clock_ = nullptr;
};

} // namespace corvel::server
