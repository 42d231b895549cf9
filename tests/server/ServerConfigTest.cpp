// The server's settings file and how it combines with the command line.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "server/config/ServerConfig.h"

namespace corvel::server {
namespace {

QString WriteSettings(const QTemporaryDir& dir, const QByteArray& content) {
    const QString path = dir.filePath("corvel-server.conf");
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(content);
    return path;
}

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
    };
    for (const auto& c : cases) {
        QTemporaryDir dir;
        const QString path = WriteSettings(dir, c.content);
        ConfigValues values;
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
    EXPECT_FALSE(ReadSettingsFile("/nonexistent/corvel-server.conf", values, error));
    EXPECT_TRUE(error.contains("cannot read the settings file /nonexistent/corvel-server.conf"))
        << error.toStdString();
}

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

TEST(ServerConfig, ServerWithABadSettingsFileSaysWhyAndDoesNotStart) {
    QTemporaryDir dir;
    const QString path = WriteSettings(dir, "port = 7000\ndata = server-data\nwrold = world\n");
    QProcess server;
    server.start(qEnvironmentVariable("CORVEL_BIN_DIR") + "/corvel-server", {"--config", path});
    ASSERT_TRUE(server.waitForFinished(10000));
    EXPECT_EQ(server.exitCode(), 2);
    const QString message = QString::fromUtf8(server.readAllStandardError());
    EXPECT_TRUE(message.contains(path + ":3: unknown key \"wrold\"")) << message.toStdString();
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("server-data")));
}

} // namespace
} // namespace corvel::server
