#pragma once

#include <QPointer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "model/Clock.h"
#include "server/net/GameServer.h"

namespace corvel::server::fuzzing {

// A connection without a network: whatever the server sends is kept in `sent`,
// and the peer "hangs up" when told to.
class NullSocket : public QTcpSocket {
public:
    NullSocket();
    ~NullSocket() override;
    std::string sent;
    void hangUp();

protected:
    qint64 writeData(const char* data, qint64 size) override;
    qint64 readData(char* data, qint64 size) override;
};

// The two accounts every input may start from, each with one character in slot 1.
struct FixtureAccount {
    const char* account;
    const char* character;
};
inline constexpr FixtureAccount kFixtureAccounts[] = {{"Fuzzone", "Alder"}, {"Fuzztwo", "Birch"}};
inline constexpr const char* kFixturePassword = "secret1";

// A small world: map 1 has a wall, a door, its key-open tile, a warp, two items,
// an NPC and an edge to map 2, all within a few steps of the start point.
void WriteFuzzWorld(const QString& folder);

// One server on a temporary world and data folder, with cheap password hashing
// and a hand-set clock, reset to the same accounts and characters between inputs.
class ServerFixture {
public:
    ServerFixture();
    GameServer& server() { return *server_; }
    ManualClock& clock() { return clock_; }

    // A new connection; the socket is owned by the server once adopted.
    std::uint64_t connect(QPointer<NullSocket>& socket);
    void feed(std::uint64_t id, std::string_view bytes) {
        server_->receiveBytes(id, bytes.data(), bytes.size());
    }
    // Lets password jobs, queued calls, timers due and deferred deletes run.
    void settle(int rounds = 1);
    // Puts the database back: only the fixture accounts, each character where it started.
    void resetStorage();
    // Builds the server anew on the same folders (forgets map items picked up).
    void rebuild();

private:
    static QString TempTemplate();
    QTemporaryDir world_;
    QTemporaryDir data_{TempTemplate()};
    ManualClock clock_;
    std::unique_ptr<GameServer> server_;
    std::string fixtureHash_;
    long long changesAtReset_ = -1;
};

} // namespace corvel::server::fuzzing
