#pragma once

#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QThreadPool>

#include <cstdint>
#include <map>
#include <memory>
#include <queue>
#include <unordered_map>
#include <vector>

#include "server/game/ServerContext.h"
#include "server/game/ServerOptions.h"
#include "server/game/Session.h"
#include "server/net/RequestTable.h"
#include "server/net/ServerStats.h"
#include "server/rules/Random.h"
#include "server/storage/AccountStore.h"
#include "server/storage/Database.h"
#include "server/storage/Passwords.h"
#include "server/storage/PrivateFiles.h"
#include "server/world/MapState.h"
#include "server/world/World.h"

class QTcpServer;
class QTcpSocket;
class QTimer;

namespace corvel {
class Clock;
}

namespace corvel::server {

// The reference game server: what every feature shares. One thread: every
// socket event and the tick run on the Qt event loop of the thread that owns
// it; password hashing alone runs on a worker pool and reports back to that
// loop. The game itself lives in the features of server/game/, which reach the
// server through `ServerContext`.
class GameServer : public QObject, private ServerContext {
    Q_OBJECT
public:
    explicit GameServer(ServerOptions options, QObject* parent = nullptr);
    ~GameServer() override;

    // Opens (or creates and seeds) the database, loads the world and starts the features and the tick.
    bool start(QString& error);
    // Listens on the port (0 picks a free one); returns the port, or 0 on failure.
    quint16 listen(quint16 port, const QHostAddress& address = QHostAddress::Any);
    QString errorString() const { return error_; }

    // Saves every character in the game, whole.
    void saveAll();
    // Saves the changing state (position, vitals, experience) of every character
    // in the game, in one transaction.
    void saveStates();

    // For the status page: what the server counted, how long it has run, the file of its database.
    const ServerStats& stats() const { return stats_; }
    std::int64_t uptimeMs() const { return now() - startedMs_; }
    QString databasePath() const;

    // For tests and the load bench.
    const World& world() const override { return world_; }
    World& worldToEdit() override { return world_; }
    Database& database() { return db_; }
    int playersInGame() const;
    int connections() const { return static_cast<int>(sessions_.size()); }
    void setClock(const Clock* clock) { clock_ = clock; }
    // The runtime state of a map, and a player by slot (null when free).
    MapState& mapStateOf(int map) { return maps_[map]; }
    Session* player(int slot) {
        return slot >= 1 && slot <= LIMIT_PLAYERS ? players_[static_cast<std::size_t>(slot)] : nullptr;
    }

    // For tests and fuzzing: serves a socket that did not come through listen()
    // (a stand-in that records what is sent) and returns the connection's id.
    std::uint64_t adoptConnection(QTcpSocket* socket);
    // Handles bytes as if they had arrived on that connection; nothing once it is closed.
    void receiveBytes(std::uint64_t id, const char* data, std::size_t size);
    // Waits for running password jobs and delivers their answers and other queued work.
    void finishPendingWork();
    // Runs the server tick now, as its timer would.
    void tick();

private:
    // ServerContext: registration, time, world state, shared operations, sending, storage.
    void on(std::string_view request, When when, RequestHandler handler) override;
    void every(std::int64_t periodMs, std::function<void()> work) override;
    void after(std::int64_t delayMs, std::function<void()> work) override;
    std::int64_t now() const override;
    const ServerOptions& options() const override { return options_; }
    Random& random() override { return random_; }
    MapState& mapState(int map) override { return maps_[map]; }
    const PlayerSlots& players() const override { return players_; }
    Session* findPlayer(std::string_view name) override;
    bool cellTaken(const Session* except, int map, int x, int y) const override;
    int freePlayerSlot() const override;
    void joinGame(Session& s, int slot) override;
    void changeMap(Session& s, int map, int x, int y) override;
    void recheckMap(Session& s) override;
    Cell openCellNear(const Session* except, int map, int x, int y) const override;
    void openDoor(int map, int x, int y) override;
    void playerEntered(Session& s) override;
    void send(Session& s, const std::string& message) override;
    void sendToMap(int map, const std::string& message, const Session* except) override;
    void sendToGame(const std::string& message, const Session* except) override;
    void sendToStaff(const std::string& message, int minAccess) override;
    void disconnect(Session& s) override { closeSession(s, true); }
    void runPasswordJob(Session& s, std::function<bool()> job, std::function<void(Session&, bool)> done,
                        std::function<void()> release) override;
    Database& storage() override { return db_; }
    AccountStore& accountStore() override { return *accounts_; }
    std::int64_t wallMs() const override;
    bool saveCharacter(const CharacterRow& character) override;

    void onNewConnection();
    void onReadyRead(Session& s);
    void handleBytes(Session& s, const char* data, std::size_t size);
    // Whether the session is in the state the request needs; refuses it aloud where the client expects that.
    bool admits(Session& s, When when);
    void closeSession(Session& s, bool flush);
    // What was sent in one turn of the event loop goes out together, one write a connection.
    void flushAll();
    void flush(Session& s);
    void closeIdleSessions();
    void leaveGame(Session& s);
    void closeDueDoors();

    struct TickWork {
        std::int64_t periodMs;
        std::int64_t nextMs;
        std::function<void()> work;
    };
    struct Later {
        std::int64_t dueMs;
        std::uint64_t order; // first planned, first run among those due at once
        std::function<void()> work;
        bool operator>(const Later& o) const { return dueMs != o.dueMs ? dueMs > o.dueMs : order > o.order; }
    };
    struct OpenDoor {
        int map, x, y;
        std::int64_t closeAtMs;
    };

    ServerOptions options_;
    Random random_;
    QString error_;
    Database db_;
    std::unique_ptr<AccountStore> accounts_;
    World world_;
    std::map<int, MapState> maps_;
    QTcpServer* tcp_ = nullptr;
    QTimer* tickTimer_ = nullptr;
    QThreadPool pool_;
    RequestTable requests_;
    std::vector<TickWork> tickWork_;
    std::priority_queue<Later, std::vector<Later>, std::greater<>> later_;
    std::uint64_t laterCount_ = 0;
    std::vector<OpenDoor> openDoors_;
    std::vector<std::unique_ptr<Feature>> features_;
    std::unordered_map<std::uint64_t, std::unique_ptr<Session>> sessions_;
    std::uint64_t nextSessionId_ = 1;
    std::vector<std::uint64_t> outboxes_; // sessions with something to send
    bool flushPosted_ = false;
    PlayerSlots players_{};
    const Clock* clock_ = nullptr;
    ServerStats stats_;
    std::int64_t startedMs_ = 0;
};

} // namespace corvel::server
