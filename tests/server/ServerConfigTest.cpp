// The server's settings file and how it combines with the command line.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "server/config/OptionKeys.h"
#include "server/config/ServerConfig.h"

namespace corvel::server {
namespace {

// Writes the bytes to a fixed file name inside the given temporary folder and returns that path.
// Each test uses its own QTemporaryDir, so the fixed name never clashes between cases.
QString WriteSettings(const QTemporaryDir& dir, const QByteArray& content) {
    const QString path = dir.filePath("corvel-server.conf");
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(content);
    // The QFile closes, and so flushes, when f leaves scope here, so the caller can read the path
    // at once.
    return path;
}

// Besides plain keys, the reader must accept extra leading bytes, CRLF line endings, a blank line,
// comments starting with '#' or ';', and spaces around both key and value. "  port =  7123  " must
// still give 7123.
TEST(ServerConfig, ReadsKeysCommentsAndFoldersRelativeToTheFile) {
    QTemporaryDir dir;
    const QString path = WriteSettings(dir, "\xEF\xBB\xBF# settings\r\n"
                                            "\r\n"
                                            "; another comment\r\n"
                                            "  port =  7123  \r\n"
                                            "data=state/db\r\n"
                                            "world = /usr/share/corvel-server/world\r\n");
    ConfigValues values;
    QString error;
    ASSERT_TRUE(ReadSettingsFile(path, values, error)) << error.toStdString();
    EXPECT_EQ(values.port, 7123);
    // A relative folder is resolved against the folder holding the settings file, not the working
    // directory: "state/db" becomes <dir>/state/db. The absolute world path comes back unchanged.
    EXPECT_EQ(values.dataDir, QDir(dir.path()).filePath("state/db"));
    EXPECT_EQ(values.worldDir, "/usr/share/corvel-server/world");
}

TEST(ServerConfig, RefusesAnythingItDoesNotUnderstandNamingTheLine) {
    const struct {
        QByteArray content;
        QString expected;
    } cases[] = {
        {"prot = 7000\n", ":1: unknown key \"prot\""},
        {"port = 7000\nPort = 7001\n", ":2: unknown key \"Port\""},
        {"port = 0\n", ":1: port must be a number from 1 to 65535, not \"0\""},
        {"port = 70000\n", "port must be a number from 1 to 65535, not \"70000\""},
        {"port = 7000x\n", "not \"7000x\""},
        {"port =\n", "not \"\""},
        {"# fine\nport = 7000\nport = 7001\n", ":3: port is set twice"},
        {"data =\n", ":1: data needs a folder"},
        {"world = a\nworld = b\n", ":2: world is set twice"},
        {"[server]\nport = 7000\n", ":1: expected key = value, found \"[server]\""},
        {"port 7000\n", "expected key = value"},
        {"max_connections = 0\n", ":1: max_connections must be a whole number from 1 to 10000, not \"0\""},
        {"max_connections = 10001\n", "max_connections must be a whole number from 1 to 10000"},
        {"connections_per_address = 8.5\n", "connections_per_address must be a whole number"},
        {"tick_ms = -100\n", "tick_ms must be a whole number from 10 to 1000, not \"-100\""},
        {"autosave_seconds =\n", "autosave_seconds must be a whole number from 1 to 3600, not \"\""},
        {"send_backlog_bytes = 99999999999999999999\n", "send_backlog_bytes must be a whole number"},
        {"request_burst = nan\n", "request_burst must be a number from 1 to 100000, not \"nan\""},
        {"requests_per_second = 0.5\n", "requests_per_second must be a number from 1"},
        {"drops_per_player = 21\n", "drops_per_player must be a whole number from 1 to 20"},
        {"accounts_per_connection = -1\n", "accounts_per_connection must be a whole number from 0"},
        {"idle_seconds = 600\n# again\nidle_seconds = 700\n", ":3: idle_seconds is set twice"},
        {"world_name =\n", ":1: world_name must be 1 to 60 characters"},
        {"status_page = yes\n", ":1: status_page must be off, a port, or an address and port"},
        {"status_page = 0\n", "status_page must be off"},
        {"status_page = 127.0.0.1\n", "status_page must be off"},
        {"status_page = ::1:9700\n", "status_page must be off"},
        {"status_page = localhost:9700\n", "status_page must be off"},
        {"status_page = 10.0.0.1:\n", "status_page must be off"},
        {"status_page = 9700\nStatus_page = 9701\n", ":2: unknown key \"Status_page\""},
        {"account_store = mysql\n", ":1: account_store must be sqlite or postgresql, not \"mysql\""},
        {"postgresql_port = 0\n", "postgresql_port must be a whole number from 1 to 65535"},
        {"postgresql_user =\n", ":1: postgresql_user must be 1 to 200 characters"},
        {"postgresql_password_file = secret\n", "postgresql_password_file must be none or a full path"},
    };
    // Every case gets its own folder and fresh values, so one case's file or partial result cannot
    // leak into the next.
    for (const auto& c : cases) {
        QTemporaryDir dir;
        const QString path = WriteSettings(dir, c.content);
        ConfigValues values;
        // Presetting port to 1 and checking it afterwards shows a refused file changes nothing.
        // This holds even when an earlier line, such as "port = 7000" before a bad duplicate, was
        // valid on its own.
        values.port = 1; // untouched on failure
        QString error;
        EXPECT_FALSE(ReadSettingsFile(path, values, error)) << c.content.toStdString();
        EXPECT_TRUE(error.startsWith(path)) << error.toStdString();
        EXPECT_TRUE(error.contains(c.expected))
            << error.toStdString() << " lacks " << c.expected.toStdString();
        EXPECT_EQ(values.port, 1);
    }
    ConfigValues values;
    QString error;
    // A missing file also fails, with a message naming the path instead of a line.
    EXPECT_FALSE(ReadSettingsFile("/nonexistent/corvel-server.conf", values, error));
    EXPECT_TRUE(error.contains("cannot read the settings file /nonexistent/corvel-server.conf"))
        << error.toStdString();
}

// Each key with a value unlike its default, and where the value must land.
TEST(ServerConfig, EveryLimitKeyReachesItsField) {
    // Every value differs from its default, so a key wired to the wrong field, or ignored, shows
    // up as a mismatch below.
    QTemporaryDir dir;
    const QString path = WriteSettings(dir, "max_connections = 40\n"
                                            "connections_per_address = 25\n"
                                            "request_burst = 80.5\n"
                                            "requests_per_second = 45\n"
                                            "send_backlog_bytes = 1048576\n"
                                            "idle_seconds = 120\n"
                                            "game_idle_seconds = 3600\n"
                                            "password_threads = 4\n"
                                            "wrong_passwords_per_connection = 3\n"
                                            "free_login_failures_per_account = 7\n"
                                            "free_login_failures_per_address = 30\n"
                                            "longest_login_wait_seconds = 20\n"
                                            "login_failure_memory_seconds = 300\n"
                                            "password_checks_per_address = 6\n"
                                            "password_checks_per_account = 2\n"
                                            "accounts_per_connection = 0\n"
                                            "accounts_per_address_per_hour = 50\n"
                                            "tick_ms = 50\n"
                                            "autosave_seconds = 30\n"
                                            "door_open_ms = 5000\n"
                                            "item_respawn_seconds = 120\n"
                                            "dropped_item_seconds = 900\n"
                                            "drops_per_player = 3\n"
                                            "map_change_grace_ms = 1500\n"
                                            "world_name = The Harbour = Club\n"
                                            "status_page = 0.0.0.0:9700\n"
                                            "account_store = postgresql\n"
                                            "postgresql_host = /run/postgresql\n"
                                            "postgresql_port = 5433\n"
                                            "postgresql_database = worlds\n"
                                            "postgresql_user = keeper\n"
                                            "postgresql_password_file = /etc/corvel/pg-password\n");
    ConfigValues values;
    QString error;
    ASSERT_TRUE(ReadSettingsFile(path, values, error)) << error.toStdString();
    const ServerOptions& o = values.options;
    EXPECT_EQ(o.maxConnections, 40);
    EXPECT_EQ(o.maxConnectionsPerAddress, 25);
    // request_burst takes a fraction (80.5), while whole-number keys such as
    // connections_per_address refuse 8.5 in the failure cases.
    EXPECT_EQ(o.rateBurst, 80.5);
    EXPECT_EQ(o.ratePerSecond, 45);
    EXPECT_EQ(o.maxSendBacklog, 1048576u);
    EXPECT_EQ(o.idleSeconds, 120);
    EXPECT_EQ(o.gameIdleSeconds, 3600);
    EXPECT_EQ(o.passwordThreads, 4);
    EXPECT_EQ(o.maxFailedLogins, 3);
    EXPECT_EQ(o.freeLoginFailuresPerAccount, 7);
    EXPECT_EQ(o.freeLoginFailuresPerAddress, 30);
    EXPECT_EQ(o.maxLoginWaitSeconds, 20);
    EXPECT_EQ(o.loginFailureMemorySeconds, 300);
    EXPECT_EQ(o.passwordChecksPerAddress, 6);
    EXPECT_EQ(o.passwordChecksPerAccount, 2);
    // Zero is accepted here because accounts_per_connection's range starts at 0; only -1 was
    // refused above.
    EXPECT_EQ(o.accountsPerConnection, 0);
    EXPECT_EQ(o.accountsPerAddressPerHour, 50);
    EXPECT_EQ(o.tickMs, 50);
    EXPECT_EQ(o.autosaveSeconds, 30);
    EXPECT_EQ(o.doorOpenMs, 5000);
    EXPECT_EQ(o.itemRespawnSeconds, 120);
    EXPECT_EQ(o.droppedItemSeconds, 900);
    EXPECT_EQ(o.mapDropsPerPlayer, 3);
    EXPECT_EQ(o.mapChangeGraceMs, 1500);
    // Only the first '=' separates key from value, so a value that itself contains " = " is kept
    // whole.
    EXPECT_EQ(o.worldName, "The Harbour = Club");
    EXPECT_EQ(o.statusAddress, QHostAddress(QHostAddress::AnyIPv4));
    EXPECT_EQ(o.statusPort, 9700);
    EXPECT_EQ(o.accountStore, ServerOptions::AccountStoreKind::Postgresql);
    EXPECT_EQ(o.postgresqlHost, "/run/postgresql");
    EXPECT_EQ(o.postgresqlPort, 5433);
    EXPECT_EQ(o.postgresqlDatabase, "worlds");
    EXPECT_EQ(o.postgresqlUser, "keeper");
    EXPECT_EQ(o.postgresqlPasswordFile, "/etc/corvel/pg-password");

    // A port alone stays on this machine; an IPv6 address comes in brackets.
    for (const auto& [text, address] : {std::pair{"9700", QHostAddress(QHostAddress::LocalHost)},
                                        std::pair{"[::1]:9700", QHostAddress(QHostAddress::LocalHostIPv6)}}) {
        ServerOptions options;
        // ParseStatusPage is called directly, without a file; an empty returned string means the
        // text was accepted and both out-values were set.
        EXPECT_TRUE(ParseStatusPage(text, options.statusAddress, options.statusPort).isEmpty()) << text;
        EXPECT_EQ(options.statusAddress, address) << text;
        EXPECT_EQ(options.statusPort, 9700);
    }
}

// The packaged settings file lists every key, commented out, with the default the server uses.
TEST(ServerConfig, PackagedSettingsFileListsEveryKeyWithItsDefault) {
    // CORVEL_SOURCE_DIR is joined with the relative path at compile time, so the test reads the
    // template from the source tree, not an installed copy.
    QFile packaged(QStringLiteral(CORVEL_SOURCE_DIR "/packaging/corvel-server.conf.in"));
    ASSERT_TRUE(packaged.open(QIODevice::ReadOnly));
    // The split is on '\n' only, and each expected line must match exactly. Stray '\r' endings or
    // different spacing in the template would therefore fail the check.
    const QStringList lines = QString::fromUtf8(packaged.readAll()).split('\n');
    const ServerOptions defaults;
    // For each key, show renders the default, and that text must appear as "# name = value". Then
    // set must accept the same text into fresh options (an empty return) and show it identically
    // again. This proves the listed defaults are valid input, not just display text.
    for (const OptionKey& key : OptionKeys()) {
        const QString line = "# " + key.name + " = " + key.show(defaults);
        EXPECT_TRUE(lines.contains(line)) << line.toStdString();
        ServerOptions again;
        EXPECT_TRUE(key.set(key.show(defaults), again).isEmpty()) << key.name.toStdString();
        EXPECT_EQ(key.show(again), key.show(defaults));
    }
}

// Precedence is chosen per field. Port comes from the command line (7200 over 7100 and 7000). Data
// comes from the file, because the command line left it unset. World falls back to the defaults,
// because neither source set it.
TEST(ServerConfig, CommandLineWinsOverTheFileWhichWinsOverDefaults) {
    const ServerConfig defaults{7000, "/default/data", "/default/world"};
    ConfigValues file;
    file.port = 7100;
    file.dataDir = "/file/data";
    ConfigValues commandLine;
    commandLine.port = 7200;
    const ServerConfig config = MergeConfig(defaults, file, commandLine);
    EXPECT_EQ(config.port, 7200);
    EXPECT_EQ(config.dataDir, "/file/data");
    EXPECT_EQ(config.worldDir, "/default/world");
}

// Runs the built server binary found through CORVEL_BIN_DIR, giving it a file whose third line has
// an unknown key. It expects exit code 2 and the path-plus-line message on standard error. The
// server-data folder must not exist afterwards, so a refused file stops the server before it
// creates its data folder.
TEST(ServerConfig, ServerWithABadSettingsFileSaysWhyAndDoesNotStart) {
    QTemporaryDir dir;
    const QString path = WriteSettings(dir, "port = 7000\ndata = server-data\nwrold = world\n");
    QProcess server;
    server.start(qEnvironmentVariable("CORVEL_BIN_DIR") + "/corvel-server", {"--config", path});
    // The ten-second limit turns a server that starts up instead of exiting into a test failure
    // rather than a hang.
    ASSERT_TRUE(server.waitForFinished(10000));
    EXPECT_EQ(server.exitCode(), 2);
    const QString message = QString::fromUtf8(server.readAllStandardError());
    EXPECT_TRUE(message.contains(path + ":3: unknown key \"wrold\"")) << message.toStdString();
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("server-data")));
}

} // namespace
} // namespace corvel::server
