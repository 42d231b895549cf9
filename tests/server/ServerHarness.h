#pragma once

#include <QString>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "model/Clock.h"
#include "model/Codes.h"
#include "model/Records.h"
#include "net/wire/ReceiveBuffer.h"
#include "server/net/GameServer.h"

namespace corvel::server::testing {

using Fields = std::vector<std::string>;

// The fixture world: five maps.
//  map 1 "Town": wall at (5,5), closed door at (6,5) whose key is used up, warp at (10,2) to map 3 (3,3),
//         right edge to map 2, item tiles at (2,2) (25 gold) and (3,2) (the door's key),
//         a key-open tile at (8,8) for the door, NPC 1 (a shop keeper that stands still).
//  map 2 "Field": left edge back to map 1, wall at (0,3) where row 3 of map 1 leads.
//  map 3 "Cave": no exits.
//  map 4 "Arena": 40 gold at (1,1), an NPC-avoid tile at (0,0), NPCs 2 (Slime, attacks on
//         sight), 3 (Bat, attacks when attacked), 4 (Guard); boot point map 1 (12,9).
//  map 5 "Garden": a safe map.
// NPCs respawn after 10 s and always drop 5 gold; NPC 5 (Ogre, kills at one blow) is on no map.
// Items: 1 Gold, 2 Stick (a weapon of strength 1 that breaks after 2 blows), 3 Key.
// Start point: `startMap` at (7,6).
inline constexpr int FIXTURE_MAPS = 5;
void WriteFixtureWorld(const QString& folder, int startMap = 1);
MapRecord FixtureMap(int num);

// A server on a loopback port with a fixture world, fast password hashing and a hand-set clock.
class ServerHarness {
public:
    ServerHarness();
    explicit ServerHarness(ServerOptions options, int startMap = 1);
    GameServer& server() { return *server_; }
    quint16 port() const { return port_; }
    ManualClock& clock() { return clock_; }
    QString dataDir() const { return data_.path(); }
    // Rebuilds the server on the same data folder (a restart).
    void restart();

private:
    void build(ServerOptions options);
    QTemporaryDir world_;
    QTemporaryDir data_;
    ServerOptions options_;
    ManualClock clock_;
    std::unique_ptr<GameServer> server_;
    quint16 port_ = 0;
};

// A minimal raw-socket client speaking the wire format, for driving the server.
class RawClient {
public:
    // Connects from `from` when given (any 127.x.y.z works on loopback), so tests can play
    // several addresses.
    explicit RawClient(quint16 port, const QHostAddress& from = QHostAddress());
    bool connected() const { return socket_.state() == QAbstractSocket::ConnectedState; }
    void send(const std::string& name, const Fields& fields = {});
    void sendRaw(const QByteArray& bytes);
    void close() { socket_.abort(); }

    // Waits (running the event loop) for the next message of that name, removes
    // it and everything received before it, and returns its fields (name first).
    // Empty when it does not come within the time.
    Fields waitFor(const std::string& name, int timeoutMs = 5000);
    // Whether a message of that name is received within the time (it is not removed).
    bool receives(const std::string& name, int timeoutMs);
    // Waits until the server closes the connection.
    bool waitForDisconnect(int timeoutMs = 5000);
    // Messages received and not yet taken, oldest first.
    const std::deque<Fields>& pending() const { return queue_; }
    void drop() { queue_.clear(); }
    // Returns once the server has handled everything sent so far (a request it
    // always answers goes through after them); other messages stay queued.
    bool sync(int timeoutMs = 5000);
    std::vector<std::string> pendingNames() const;

    // Shortcuts for the usual way in: account, character, game.
    void createAccount(const std::string& name, const std::string& password);
    void login(const std::string& name, const std::string& password);
    void createCharacter(const std::string& name, int slot = 1, int cls = 0);
    // "usechar" through "ingame", answering "needmap" as asked. Returns the player slot.
    int enterGame(int charSlot = 1, bool needMap = true);

private:
    void onReadyRead();
    QTcpSocket socket_;
    ReceiveBuffer buffer_;
    std::deque<Fields> queue_;
};

// A connection the test feeds by hand (GameServer::adoptConnection, receiveBytes): what a
// request starts cannot end before the test lets the event loop run. Its peer is gone as soon
// as the test says so; what it is given to send is kept, not sent.
class StandInSocket : public QTcpSocket {
public:
    explicit StandInSocket(const QHostAddress& peer = QHostAddress());
    void hangUp();

    std::string written;

protected:
    qint64 writeData(const char* data, qint64 size) override;
    qint64 readData(char*, qint64) override { return 0; }
};

Fields Split(std::string_view message);
long Num(const Fields& f, std::size_t i);

// The text of the next "alertmsg", or "<no alert>" when none comes in time.
std::string Alert(RawClient& c, int timeoutMs = 5000);
// The built server program, run by the tests that stop, crash or copy a live server.
QString ServerProgram();

// The refusal a request beyond the sender's rank gets, and the colour it is shown in.
inline const std::string kRefused = "You are not allowed to do that.";
inline const std::string kLightRed = "12";

} // namespace corvel::server::testing
