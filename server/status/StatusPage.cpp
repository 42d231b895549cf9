/*
 * Builds the status page as one self-contained HTML document, and the same facts as compact JSON,
 * from a StatusSnapshot that has already been taken, so neither function touches the game.
 * StatusHtml writes the head with the inline style and a reload timer. It then writes the world
 * name, the optional message of the day, the uptime in words, and either a table of players or a
 * line saying nobody plays. Every text that comes from the game or staff passes through Escaped
 * before it enters markup. StatusJson gives the raw values instead, with the player count taken
 * from the list.
 */
#include "server/status/StatusPage.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace corvel::server {

namespace {

// The colours of the game's front end: a dusk sky behind a carved wood frame with gold
// trim around parchment, headings on a red ribbon. Inline, so the page needs no other file.
const char* const kStyle = R"(
body { margin: 0; padding: 40px 12px; box-sizing: border-box; min-height: 100vh; font-family: "DejaVu Serif", Georgia, serif; color: #3b230f;
  background: linear-gradient(#161436 0%, #543468 45%, #d67c54 78%, #f4ba70 100%) fixed; }
main { max-width: 640px; margin: 0 auto; padding: 14px; border-radius: 6px;
  background: linear-gradient(#5c381e, #46281a 50%, #2b170b); border: 2px solid #7a5822;
  box-shadow: 0 0 0 2px #c9a24e inset, 0 8px 24px rgba(0,0,0,.5); }
.parchment { padding: 0 28px 24px; border: 1px solid #7a5822;
  background: radial-gradient(ellipse at center, #f6e8c2 0%, #e8d2a0 70%, #c4a068 100%); }
h1 { margin: 0 -28px 18px; padding: 10px; text-align: center; font-size: 26px; color: #fae4a0;
  text-shadow: 1px 1px 1px #1e0404; background: linear-gradient(#b02824, #8c1816 55%, #5c0c0c);
  border-top: 1px solid #320808; border-bottom: 1px solid #320808; letter-spacing: 1px; }
h2 { font-size: 18px; margin: 20px 0 6px; border-bottom: 1px solid rgba(122,88,34,.6); }
.motd { font-style: italic; margin: 0 0 10px; }
.facts { color: #5a3a1a; }
table { width: 100%; border-collapse: collapse; }
td { padding: 3px 6px; border-bottom: 1px dotted rgba(122,88,34,.5); }
td.map { text-align: right; color: #5a3a1a; }
.none { color: #5a3a1a; font-style: italic; }
)";

// toHtmlEscaped replaces &, <, > and the double quote, so a player or world name cannot open a tag
// or end an attribute early.
QString Escaped(const QString& text) {
    return text.toHtmlEscaped();
}

} // namespace

QByteArray StatusHtml(const StatusSnapshot& snapshot) {
    QString html;
    // The refresh meta makes the browser reload the page every 30 seconds, so it stays current
    // without any script.
    html += QStringLiteral("<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
                           "<meta name=\"viewport\" content=\"width=device-width\">"
                           "<meta http-equiv=\"refresh\" content=\"30\">");
    // Both values are filled in one multi-argument arg call, which substitutes in a single pass. A
    // world name that contains "%2" therefore stays as written and is not replaced by the style.
    html += QStringLiteral("<title>%1</title><style>%2</style></head>\n<body><main><div class=\"parchment\">")
                .arg(Escaped(snapshot.worldName), QString::fromLatin1(kStyle));
    html += QStringLiteral("<h1>%1</h1>\n").arg(Escaped(snapshot.worldName));
    // An empty message of the day writes no paragraph at all, rather than an empty one.
    if (!snapshot.messageOfTheDay.isEmpty())
        html += QStringLiteral("<p class=\"motd\">%1</p>\n").arg(Escaped(snapshot.messageOfTheDay));
    html += QStringLiteral("<p class=\"facts\">The world is open. Up for %1.</p>\n")
                .arg(UptimeText(snapshot.uptimeSeconds));
    // The count is the length of the player list, so it counts only the sessions the snapshot
    // kept, not the connections.
    html += QStringLiteral("<h2>In the game: %1</h2>\n").arg(snapshot.players.size());
    if (snapshot.players.empty()) {
        html += QStringLiteral("<p class=\"none\">Nobody is playing right now.</p>\n");
    } else {
        html += QStringLiteral("<table>\n");
        // A player on a map with no name shows its number instead, for example "Map 7" for map 7.
        for (const StatusSnapshot::Player& p : snapshot.players)
            html += QStringLiteral("<tr><td>%1</td><td class=\"map\">%2</td></tr>\n")
                        .arg(Escaped(p.name),
                             Escaped(p.mapName.isEmpty() ? QStringLiteral("Map %1").arg(p.map) : p.mapName));
        html += QStringLiteral("</table>\n");
    }
    html += QStringLiteral("</div></main></body></html>\n");
    // The page goes out as UTF-8, matching the charset declared in its head.
    return html.toUtf8();
}

// Unlike the HTML, the JSON leaves mapName empty when a map has no name and gives the number
// separately. The uptime is written as a whole number of seconds, and the connection count is not
// included.
QByteArray StatusJson(const StatusSnapshot& snapshot) {
    QJsonArray players;
    for (const StatusSnapshot::Player& p : snapshot.players)
        players.append(QJsonObject{{"name", p.name}, {"map", p.map}, {"mapName", p.mapName}});
    const QJsonObject status{{"world", snapshot.worldName},
                             {"uptimeSeconds", static_cast<qint64>(snapshot.uptimeSeconds)},
                             {"messageOfTheDay", snapshot.messageOfTheDay},
                             {"playersInGame", static_cast<int>(snapshot.players.size())},
                             {"players", players}};
    return QJsonDocument(status).toJson(QJsonDocument::Compact);
}

} // namespace corvel::server
