#include "server/status/StatusServer.h"

#include <QFileInfo>
#include <QHttpServerRequest>
#include <QHttpServerResponse>
#include <QTcpServer>
#include <QTcpSocket>

#include <memory>

#include "server/net/GameServer.h"
#include "server/status/Metrics.h"
#include "server/status/StatusPage.h"

namespace corvel::server {

namespace {

constexpr const char* kPaths[] = {"/", "/status.json", "/metrics"};

// A GET of these pages is a few hundred bytes; a client that sends more than this
// before it is answered is not asking for one, and its connection is closed before the
// HTTP module buffers any more of it.
constexpr qint64 kLargestRequest = 16 * 1024;

class GuardedTcpServer : public QTcpServer {
public:
    using QTcpServer::QTcpServer;

    QTcpSocket* nextPendingConnection() override {
        QTcpSocket* socket = QTcpServer::nextPendingConnection();
        if (!socket) return nullptr;
        // Connected before the HTTP module's own slot, so this one sees the bytes first.
        auto unanswered = std::make_shared<qint64>(0);
        connect(socket, &QTcpSocket::readyRead, socket, [socket, unanswered] {
            *unanswered += socket->bytesAvailable();
            if (*unanswered > kLargestRequest) socket->abort();
        });
        connect(socket, &QTcpSocket::bytesWritten, socket, [unanswered] { *unanswered = 0; });
        return socket;
    }
};

QHttpServerResponse Answer(const QByteArray& type, const QByteArray& body,
                           QHttpServerResponse::StatusCode status = QHttpServerResponse::StatusCode::Ok) {
    QHttpServerResponse response(type, body, status);
    response.addHeader("Cache-Control", "no-store");
    response.addHeader("X-Content-Type-Options", "nosniff");
    // The page is one file with its own style: it loads nothing and runs nothing.
    response.addHeader("Content-Security-Policy", "default-src 'none'; style-src 'unsafe-inline'");
    return response;
}

MetricsInput GatherMetrics(GameServer& game) {
    MetricsInput in;
    in.stats = &game.stats();
    in.connections = game.connections();
    in.playersInGame = game.playersInGame();
    in.uptimeSeconds = static_cast<double>(game.uptimeMs()) / 1000.0;
    const QString database = game.databasePath();
    in.databaseBytes = QFileInfo(database).size();
    in.journalBytes = QFileInfo(database + QStringLiteral("-wal")).size();
    in.cpuSeconds = ProcessCpuSeconds();
    in.residentBytes = ProcessResidentBytes();
    return in;
}

} // namespace

StatusServer::StatusServer(GameServer& game, QString worldName)
    : game_(game), worldName_(std::move(worldName)) {
    for (const char* path : kPaths)
        http_.route(QString::fromLatin1(path),
                    [this, path](const QHttpServerRequest& request) { return page(request, path); });
}

StatusServer::~StatusServer() = default;

quint16 StatusServer::listen(const QHostAddress& address, quint16 port, QString& error) {
    auto* tcp = new GuardedTcpServer(&http_);
    if (!tcp->listen(address, port)) {
        error = tcp->errorString();
        delete tcp;
        return 0;
    }
    http_.bind(tcp);
    return tcp->serverPort();
}

QHttpServerResponse StatusServer::page(const QHttpServerRequest& request, const char* path) {
    if (request.method() != QHttpServerRequest::Method::Get) {
        QHttpServerResponse refused = Answer("text/plain; charset=utf-8", "Only GET is served here.\n",
                                             QHttpServerResponse::StatusCode::MethodNotAllowed);
        refused.addHeader("Allow", "GET");
        return refused;
    }
    const QByteArray which(path);
    if (which == "/metrics")
        return Answer("text/plain; version=0.0.4; charset=utf-8", MetricsText(GatherMetrics(game_)));
    const StatusSnapshot snapshot = TakeSnapshot(game_, worldName_);
    if (which == "/status.json") return Answer("application/json", StatusJson(snapshot));
    return Answer("text/html; charset=utf-8", StatusHtml(snapshot));
}

} // namespace corvel::server
