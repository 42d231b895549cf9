#pragma once

#include <QHostAddress>
#include <QHttpServer>
#include <QString>

class QTcpServer;

// The status page and metrics over HTTP, on the game's own event loop: GET /
// (a page for people), /status.json (the same for programs) and /metrics (for
// Prometheus). Nothing here changes the game. Any other method gets 405, any
// other path 404; the HTTP module refuses malformed requests before they get here.
namespace corvel::server {

class GameServer;

class StatusServer {
public:
    StatusServer(GameServer& game, QString worldName);
    ~StatusServer();
    StatusServer(const StatusServer&) = delete;
    StatusServer& operator=(const StatusServer&) = delete;

    // Listens on `address` and `port` (0 picks a free one); returns the port, or 0 with `error`.
    quint16 listen(const QHostAddress& address, quint16 port, QString& error);

private:
    QHttpServerResponse page(const QHttpServerRequest& request, const char* path);

    GameServer& game_;
    QString worldName_;
    QHttpServer http_;
};

} // namespace corvel::server
