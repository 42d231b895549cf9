// corvel-server: the reference game server.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSocketNotifier>
#include <memory>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

#include "model/Limits.h"
#include "server/config/ServerConfig.h"
#include "server/net/GameServer.h"
#include "server/rules/Access.h"
#include "server/status/StatusServer.h"
#include "server/storage/Backup.h"
#include "server/storage/Database.h"
#include "server/storage/GrantAccess.h"
#include "server/storage/LiftBan.h"
#include "server/storage/OpenAccountStore.h"
#include "server/storage/WorldExport.h"

namespace {

// Self-pipe: the signal handler only writes a byte; the event loop does the rest.
int signalPipe[2] = {-1, -1};

// Runs in signal context, so it only writes one byte to the socket pair. A failed write is ignored
// because nothing useful can be done inside the handler.
void OnSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const auto n = ::write(signalPipe[1], &byte, 1);
}

// Beside the program (a build folder) when there, else where an installed tree keeps them.
corvel::server::ServerConfig DefaultConfig(const QString& binDir) {
    // The data folder is always beside the program. Only the world folder has an installed
    // fallback.
    const QDir bin(binDir);
    corvel::server::ServerConfig config;
    config.port = corvel::SERVER_PORT;
    config.dataDir = bin.filePath(QStringLiteral("server-data"));
    config.worldDir = bin.filePath(QStringLiteral("world"));
    const QString installedWorld =
        QDir::cleanPath(bin.filePath(QStringLiteral(CORVEL_RELATIVE_SERVER_DATA_DIR "/world")));
    // The installed world is chosen only when there is no world folder beside the program and the
    // installed one exists. Otherwise the path beside the program stays, even if missing.
    if (!QFileInfo::exists(config.worldDir) && QFileInfo::exists(installedWorld))
        config.worldDir = installedWorld;
    return config;
}

} // namespace

int main(int argc, char** argv) {
    // A client that vanishes mid-send must cost an error code, never the process.
    std::signal(SIGPIPE, SIG_IGN);
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("corvel-server"));
    QCoreApplication::setApplicationVersion(QStringLiteral("1.0.0"));

    // The socket pair is the self-pipe. Its read end wakes the event loop, which quits, so SIGINT
    // or SIGTERM make exec() return normally and the save after it still runs. If socketpair
    // fails, no handler is installed and the two signals keep their default action.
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
    // Read after the QCoreApplication exists, because applicationDirPath needs the application
    // object.
    const QString binDir = QCoreApplication::applicationDirPath();
    QCommandLineOption portOption(
        QStringLiteral("port"), QStringLiteral("TCP port to listen on (default 7000)."), QStringLiteral("N"));
    QCommandLineOption dataOption(QStringLiteral("data"),
                                  QStringLiteral("Folder of the database (default: server-data beside the "
                                                 "program)."),
                                  QStringLiteral("DIR"));
    QCommandLineOption worldOption(
        QStringLiteral("world"),
        QStringLiteral("Folder of the sample world read on first start (default: world "
                       "beside the program, else the installed one)."),
        QStringLiteral("DIR"));
    QCommandLineOption configOption(
        QStringLiteral("config"),
        QStringLiteral(
            "Settings file with port, data, world, the limits and the status page; options given here "
            "win over it."),
        QStringLiteral("FILE"));
    QCommandLineOption backupOption(
        QStringLiteral("backup"),
        QStringLiteral("Write a consistent copy of the database, also while the server "
                       "runs, to FILE and exit."),
        QStringLiteral("FILE"));
    QCommandLineOption exportOption(
        QStringLiteral("export-world"),
        QStringLiteral("Write the world (definitions and maps, as edited), also while the server runs, "
                       "into the new or empty folder DIR in the form --world reads, and exit."),
        QStringLiteral("DIR"));
    QCommandLineOption setAccessOption(
        QStringLiteral("set-access"),
        QStringLiteral("Give the character NAME the access level LEVEL (0 player to 4 administrator) "
                       "in the data folder and exit; LEVEL follows NAME."),
        QStringLiteral("NAME"));
    QCommandLineOption unbanOption(QStringLiteral("unban"),
                                   QStringLiteral("Lift the ban of the account ACCOUNT in the data folder "
                                                  "and exit."),
                                   QStringLiteral("ACCOUNT"));
    // This option has no value name, so it is a plain flag.
    QCommandLineOption moveOption(
        QStringLiteral("move-accounts-to-postgresql"),
        QStringLiteral(
            "Copy the accounts and bans of the data folder into the empty PostgreSQL account store "
            "that the settings file names (postgresql_host and the keys beside it), and exit."));
    parser.addOptions({portOption, dataOption, worldOption, configOption, backupOption, exportOption,
                       setAccessOption, unbanOption, moveOption});
    // LEVEL is declared only so the help text shows it. It is accepted with --set-access and
    // rejected as an unexpected argument otherwise.
    parser.addPositionalArgument(QStringLiteral("LEVEL"), QStringLiteral("The level for --set-access."),
                                 QStringLiteral("[LEVEL]"));
    // process() handles --help and --version itself and ends the program on an unknown option.
    parser.process(app);

    corvel::server::ConfigValues commandLine;
    // Exit code 2 marks wrong command-line use, 1 a failed operation, 0 success; each branch below
    // keeps to this.
    if (parser.isSet(portOption)) {
        commandLine.port = corvel::server::ParsePort(parser.value(portOption));
        // An empty result means ParsePort rejected the text, for example "0", "70000" or "abc".
        if (!commandLine.port) {
            qCritical("corvel-server: --port needs a number from 1 to 65535");
            return 2;
        }
    }
    if (parser.isSet(dataOption)) commandLine.dataDir = parser.value(dataOption);
    if (parser.isSet(worldOption)) commandLine.worldDir = parser.value(worldOption);
    corvel::server::ConfigValues file;
    if (parser.isSet(configOption)) {
        QString error;
        // A settings file that cannot be read or parsed stops start-up with its error and code 2,
        // before any folder is touched.
        if (!corvel::server::ReadSettingsFile(parser.value(configOption), file, error)) {
            qCritical("corvel-server: %s", qPrintable(error));
            return 2;
        }
    }
    // MergeConfig layers the defaults, then the file, then the command line; this matches the
    // --config help, where command-line options win over the file.
    const corvel::server::ServerConfig config =
        corvel::server::MergeConfig(DefaultConfig(binDir), file, commandLine);
    // options starts from every setting the file gave and then takes the merged folders. That way
    // later users of options see the same paths as config.
    corvel::server::ServerOptions options = file.options;
    options.dataDir = config.dataDir;
    options.worldDir = config.worldDir;

    // The one-shot modes are checked in a fixed order: --set-access, --unban, the stray-argument
    // check, the account move, backup, then export. Each returns, so only the first one set runs.
    if (parser.isSet(setAccessOption)) {
        const QStringList rest = parser.positionalArguments();
        // Exactly one positional argument must be the level. None, several or an unparsable one
        // give nullopt and the usage error.
        const auto level =
            rest.size() == 1 ? corvel::server::ParseAccessLevel(rest[0].toStdString()) : std::nullopt;
        if (!level) {
            qCritical("corvel-server: --set-access needs a name and a level from 0 to 4");
            return 2;
        }
        QString message;
        const bool done =
            corvel::server::GrantAccess(config.dataDir, parser.value(setAccessOption), *level, message);
        if (!done) {
            qCritical("corvel-server: %s", qPrintable(message));
            return 1;
        }
        qInfo("corvel-server: %s", qPrintable(message));
        return 0;
    }
    if (parser.isSet(unbanOption)) {
        QString message;
        if (!corvel::server::LiftBan(config.dataDir, parser.value(unbanOption), message, options)) {
            qCritical("corvel-server: %s", qPrintable(message));
            return 1;
        }
        qInfo("corvel-server: %s", qPrintable(message));
        return 0;
    }
    // Reached only without --set-access, so any positional argument here is stray.
    if (!parser.positionalArguments().isEmpty()) {
        qCritical("corvel-server: unexpected argument %s", qPrintable(parser.positionalArguments().first()));
        return 2;
    }

    if (parser.isSet(moveOption)) {
        QString message;
        if (!corvel::server::MoveAccountsToPostgresql(options, message)) {
            qCritical("corvel-server: %s", qPrintable(message));
            return 1;
        }
        qInfo("corvel-server: %s", qPrintable(message));
        return 0;
    }

    if (parser.isSet(backupOption)) {
        // A process of its own reads the live database: the running server is never disturbed.
        const QString source =
            QDir(config.dataDir).filePath(QString::fromLatin1(corvel::server::DATABASE_FILE));
        const QString target = parser.value(backupOption);
        QString error;
        if (!corvel::server::BackupDatabase(source, target, error)) {
            qCritical("corvel-server: %s", qPrintable(error));
            return 1;
        }
        qInfo("corvel-server: backup of %s written to %s", qPrintable(source), qPrintable(target));
        return 0;
    }

    if (parser.isSet(exportOption)) {
        // Like a backup: a process of its own reads the live database in one read transaction.
        const QString source =
            QDir(config.dataDir).filePath(QString::fromLatin1(corvel::server::DATABASE_FILE));
        const QString target = parser.value(exportOption);
        QString error;
        if (!corvel::server::ExportWorld(source, target, error)) {
            qCritical("corvel-server: %s", qPrintable(error));
            return 1;
        }
        qInfo("corvel-server: the world of %s written to %s", qPrintable(source), qPrintable(target));
        return 0;
    }

    const uint port = config.port;
    // start() must succeed before listen(), so a server that cannot load its data never opens the
    // port.
    corvel::server::GameServer server(options);
    QString error;
    if (!server.start(error)) {
        qCritical("corvel-server: %s", qPrintable(error));
        return 1;
    }
    // A zero result means listening failed, for example when the port is taken; errorString()
    // gives the reason.
    if (server.listen(static_cast<quint16>(port)) == 0) {
        qCritical("corvel-server: cannot listen on port %u: %s", port, qPrintable(server.errorString()));
        return 1;
    }

    // Off unless the settings ask for it; a page that cannot be served stops the server, so
    // the host learns of it now, not when the first scrape fails.
    std::unique_ptr<corvel::server::StatusServer> status;
    // A status port of 0 keeps the page off and status stays empty.
    if (options.statusPort != 0) {
        status = std::make_unique<corvel::server::StatusServer>(server, options.worldName);
        QString statusError;
        if (status->listen(options.statusAddress, options.statusPort, statusError) == 0) {
            qCritical(
                "corvel-server: cannot serve the status page on %s port %u (status_page in the settings): %s",
                qPrintable(options.statusAddress.toString()), unsigned{options.statusPort},
                qPrintable(statusError));
            return 1;
        }
        qInfo("corvel-server: status page on http://%s:%u/", qPrintable(options.statusAddress.toString()),
              unsigned{options.statusPort});
    }

    qInfo("corvel-server listening on port %u, data in %s", port, qPrintable(options.dataDir));
    // exec() returns once a signal has made the loop quit.
    const int rc = QCoreApplication::exec();
    // Runs after the loop so the characters of players still online are stored before the process
    // ends.
    server.saveAll();
    return rc;
}
