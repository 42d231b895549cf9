#pragma once

#include <QString>

#include <cstdint>
#include <vector>

// What the status page shows of a running server: nothing a player could not see in the
// game itself (no account, address or password), taken between two turns of its loop.
namespace corvel::server {

class GameServer;

struct StatusSnapshot {
    struct Player {
        QString name;
        int map = 0;
        QString mapName;
    };
    QString worldName;
    std::int64_t uptimeSeconds = 0;
    QString messageOfTheDay;
    int connections = 0;
    std::vector<Player> players; // by name
};

StatusSnapshot TakeSnapshot(GameServer& server, const QString& worldName);

// "3 d 4 h", "2 h 5 min", "12 min", "40 s": how long the server has run, in words.
QString UptimeText(std::int64_t seconds);

} // namespace corvel::server
