// corvel-server: the reference game server.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

#include "model/Limits.h"
#include "server/net/GameServer.h"

namespace {

// Self-pipe: the signal handler only writes a byte; the event loop does the rest.
int signalPipe[2] = {-1, -1};

void OnSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const auto n = ::write(signalPipe[1], &byte, 1);
}

} // namespace

int main(int argc, char** argv) {
    // A client that vanishes mid-send must cost an error code, never the process.
    std::signal(SIGPIPE, SIG_IGN);
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("corvel-server"));
    QCoreApplication::setApplicationVersion(QStringLiteral("1.0.0"));

    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) == 0) {
        auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &app);
        QObject::connect(notifier, &QSocketNotifier::activated, &app, [] { QCoreApplication::quit(); });
        std::signal(SIGINT, OnSignal);
        std::signal(SIGTERM, OnSignal);
    }

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Corvel reference game server."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QString binDir = QCoreApplication::applicationDirPath();
    QCommandLineOption portOption(QStringLiteral("port"),
                                  QStringLiteral("TCP port to listen on (default 7000)."),
                                  QStringLiteral("N"), QString::number(corvel::SERVER_PORT));
    QCommandLineOption dataOption(
        QStringLiteral("data"),
        QStringLiteral("Folder of the database and settings (default: server-data beside the "
                       "program)."),
        QStringLiteral("DIR"), QDir(binDir).filePath(QStringLiteral("server-data")));
    QCommandLineOption worldOption(
        QStringLiteral("world"),
        QStringLiteral("Folder of the sample world read on first start (default: world "
                       "beside the program)."),
        QStringLiteral("DIR"), QDir(binDir).filePath(QStringLiteral("world")));
    parser.addOption(portOption);
    parser.addOption(dataOption);
    parser.addOption(worldOption);
    parser.process(app);

    bool portOk = false;
    const uint port = parser.value(portOption).toUInt(&portOk);
    if (!portOk || port < 1 || port > 65535) {
        std::fprintf(stderr, "corvel-server: --port needs a number from 1 to 65535\n");
        return 2;
    }

    corvel::server::ServerOptions options;
    options.dataDir = parser.value(dataOption);
    options.worldDir = parser.value(worldOption);
    corvel::server::GameServer server(options);
    QString error;
    if (!server.start(error)) {
        std::fprintf(stderr, "corvel-server: %s\n", qPrintable(error));
        return 1;
    }
    if (server.listen(static_cast<quint16>(port)) == 0) {
        std::fprintf(stderr, "corvel-server: cannot listen on port %u: %s\n", port,
                     qPrintable(server.errorString()));
        return 1;
    }

    std::printf("corvel-server listening on port %u, data in %s\n", port, qPrintable(options.dataDir));
    std::fflush(stdout);
    const int rc = QCoreApplication::exec();
    server.saveAll();
    return rc;
}
