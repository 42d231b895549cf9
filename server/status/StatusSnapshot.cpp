/*
 * Copies what the status page shows out of a running GameServer into a plain value: world name,
 * uptime, message of the day, connection count, and the players that have a character. Game texts
 * are converted from their 8-bit code page to UTF-8 on the way. UptimeText renders seconds in the
 * two largest units that apply.
 */
#include "server/status/StatusSnapshot.h"

#include <algorithm>

#include "model/CodePage.h"
#include "server/net/GameServer.h"

namespace corvel::server {

namespace {
// Texts of the game are kept in its 8-bit code page.
QString GameText(std::string_view text) {
    return QString::fromStdString(Cp1252ToUtf8(text));
}
} // namespace

StatusSnapshot TakeSnapshot(GameServer& server, const QString& worldName) {
    StatusSnapshot snapshot;
    snapshot.worldName = worldName;
    // Integer division drops the milliseconds (1999 ms gives 1 s), and a negative uptime is shown
    // as 0.
    snapshot.uptimeSeconds = std::max<std::int64_t>(0, server.uptimeMs() / 1000);
    snapshot.messageOfTheDay = GameText(server.database().messageOfTheDay());
    snapshot.connections = server.connections();
    // Player slots are numbered from 1 up to and including LIMIT_PLAYERS.
    for (int slot = 1; slot <= LIMIT_PLAYERS; ++slot) {
        const Session* p = server.player(slot);
        // Sessions without a character are left out, both from the list and from the count.
        if (!p || !p->character) continue;
        // A map the world does not know leaves mapName empty, and the page then falls back to the
        // number.
        const MapRecord* map = server.world().map(p->character->map);
        snapshot.players.push_back({GameText(p->character->name), p->character->map,
                                    map ? GameText(map->Name.trimmed()) : QString()});
    }
    // The order ignores letter case, so "bob" comes before "Carl".
    std::sort(snapshot.players.begin(), snapshot.players.end(),
              [](const auto& a, const auto& b) { return a.name.compare(b.name, Qt::CaseInsensitive) < 0; });
    return snapshot;
}

QString UptimeText(std::int64_t seconds) {
    // 93784 s gives 1 day, 2 hours and 3 minutes, shown as "1 d 2 h"; 7500 s shows as "2 h 5 min".
    // The smaller unit is dropped.
    const std::int64_t days = seconds / 86400, hours = seconds % 86400 / 3600, minutes = seconds % 3600 / 60;
    if (days > 0) return QStringLiteral("%1 d %2 h").arg(days).arg(hours);
    if (hours > 0) return QStringLiteral("%1 h %2 min").arg(hours).arg(minutes);
    if (minutes > 0) return QStringLiteral("%1 min").arg(minutes);
    return QStringLiteral("%1 s").arg(seconds);
}

} // namespace corvel::server
