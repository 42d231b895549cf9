// The status page, its JSON and the metrics, fetched over loopback with Qt's own HTTP client.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include "ServerHarness.h"
#include "server/status/StatusServer.h"

namespace corvel::server::testing {
namespace {

// Status stays 0 when the reply carries no HTTP status code.
struct Reply {
    int status = 0;
    QByteArray type;
    QByteArray body;
};

class StatusPageTest : public ::testing::Test {
protected:
    // The world title contains angle brackets so the HTML page's escaping can be checked.
    // Listening on port 0 lets the system pick a free port. A failed listen leaves port_ at 0,
    // which the first case asserts against. h_ is declared before status_, so the harness exists
    // when status_ is built on its server.
    StatusPageTest() : status_(h_.server(), QStringLiteral("Harbour <Club>")) {
        QString error;
        port_ = status_.listen(QHostAddress(QHostAddress::LocalHost), 0, error);
    }

    Reply fetch(const QString& path, const QByteArray& method = "GET") {
        QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port_).arg(path)));
        // Requests other than GET carry a small form body, so the method refusals are tested on
        // requests that have a body.
        QNetworkReply* reply =
            http_.sendCustomRequest(request, method, method == "GET" ? QByteArray() : "x=1");
        // Waits up to 10 seconds; the reply is read even if it never finished, and is deleted
        // later through the event loop.
        EXPECT_TRUE(QTest::qWaitFor([&] { return reply->isFinished(); }, 10000)) << path.toStdString();
        Reply r{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                reply->header(QNetworkRequest::ContentTypeHeader).toByteArray(), reply->readAll()};
        reply->deleteLater();
        return r;
    }

    // The value of one metric line, -1 when absent.
    double metric(const QString& line) {
        // Each call fetches /metrics afresh. The metric name is escaped because names such as
        // those with labels contain braces and quotes. With the multiline option, ^ and $ match at
        // every line, so only a line with exactly that name followed by one space and a value
        // matches.
        const QString text = QString::fromUtf8(fetch("/metrics").body);
        const QRegularExpression value("^" + QRegularExpression::escape(line) + " (\\S+)$",
                                       QRegularExpression::MultilineOption);
        const auto match = value.match(text);
        return match.hasMatch() ? match.captured(1).toDouble() : -1;
    }

    ServerHarness h_;
    StatusServer status_;
    quint16 port_ = 0;
    QNetworkAccessManager http_;
};

TEST_F(StatusPageTest, ShowsWhoPlaysWhereAndNothingPrivate) {
    ASSERT_NE(port_, 0);
    const Reply empty = fetch("/status.json");
    EXPECT_EQ(empty.status, 200);
    EXPECT_EQ(empty.type, "application/json");
    // Defaulting to -1 makes a missing key fail instead of looking like zero players.
    EXPECT_EQ(QJsonDocument::fromJson(empty.body)["playersInGame"].toInt(-1), 0);

    RawClient bot(h_.port());
    bot.createAccount("owneraccount", "secret-pass-9");
    bot.login("owneraccount", "secret-pass-9");
    bot.createCharacter("Brana");
    ASSERT_NE(bot.enterGame(), 0);
    // The message of the day contains an ampersand, so the page must show it as &amp;.
    ASSERT_TRUE(h_.server().database().setMessageOfTheDay("Welcome & good hunting"));

    const Reply json = fetch("/status.json");
    const QJsonObject status = QJsonDocument::fromJson(json.body).object();
    EXPECT_EQ(status["world"].toString(), "Harbour <Club>");
    EXPECT_EQ(status["playersInGame"].toInt(), 1);
    const QJsonObject player = status["players"].toArray().at(0).toObject();
    EXPECT_EQ(player["name"].toString(), "Brana");
    EXPECT_EQ(player["map"].toInt(), 1);
    EXPECT_EQ(player["mapName"].toString(), "Town");

    const Reply page = fetch("/");
    EXPECT_EQ(page.status, 200);
    EXPECT_EQ(page.type, "text/html; charset=utf-8");
    EXPECT_TRUE(page.body.contains("<h1>Harbour &lt;Club&gt;</h1>")) << page.body.toStdString();
    EXPECT_TRUE(page.body.contains("<td>Brana</td><td class=\"map\">Town</td>"));
    EXPECT_TRUE(page.body.contains("Welcome &amp; good hunting"));

    const Reply metrics = fetch("/metrics");
    EXPECT_EQ(metrics.status, 200);
    EXPECT_EQ(metrics.type, "text/plain; version=0.0.4; charset=utf-8");
    EXPECT_EQ(metric("corvel_players_in_game"), 1);
    // More than four handled requests, counting the ones the client sent while setting up its
    // account and character.
    EXPECT_GT(metric("corvel_requests_handled_total"), 4);
    EXPECT_GT(metric("corvel_database_bytes{file=\"main\"}"), 0);
    EXPECT_GT(metric("process_resident_memory_bytes"), 0);

    for (const Reply& r : {json, page, metrics}) {
        // No page may show the account name, the password, the client's address or anything with
        // the argon2 prefix of a stored hash.
        for (const char* secret : {"owneraccount", "secret-pass-9", "127.0.0.1", "$argon2"})
            EXPECT_FALSE(r.body.contains(secret)) << secret << " in " << r.body.toStdString();
    }
}

TEST_F(StatusPageTest, CountsRefusedRequestsByReason) {
    RawClient bot(h_.port());
    ASSERT_TRUE(bot.sync());
    const QString unknown = "corvel_requests_refused_total{reason=\"unknown_request\"}";
    const QString notNow = "corvel_requests_refused_total{reason=\"not_now\"}";
    const double unknownBefore = metric(unknown), notNowBefore = metric(notNow);
    // The counter line is present with a value of at least zero before any refusal; if it were
    // missing, metric would return -1.
    ASSERT_GE(unknownBefore, 0);
    bot.send("nosuchrequest");
    bot.send("nosuchrequest");
    bot.send("saymsg", {"hello"}); // not in the game yet
    ASSERT_TRUE(bot.sync());
    EXPECT_EQ(metric(unknown), unknownBefore + 2);
    EXPECT_EQ(metric(notNow), notNowBefore + 2) << "the talk, and the sync's own \"spells\" out of the game";
}

TEST_F(StatusPageTest, AnswersOnlyGetsOfItsThreePaths) {
    // Known paths refuse other methods with 405, unknown paths and the parent-directory path get
    // 404, and a query string does not stop /status.json from answering 200.
    const struct {
        const char* method;
        const char* path;
        int status;
    } cases[] = {
        {"POST", "/", 405},
        {"PUT", "/status.json", 405},
        {"DELETE", "/metrics", 405},
        {"GET", "/admin", 404},
        {"GET", "/metrics/x", 404},
        {"GET", "/../etc/passwd", 404},
        {"GET", "/status.json?x", 200},
    };
    for (const auto& c : cases) {
        const Reply r = fetch(c.path, c.method);
        EXPECT_EQ(r.status, c.status) << c.method << ' ' << c.path;
    }
}

// Bytes that are not a sound HTTP request get no page, and the game does not notice them.
TEST_F(StatusPageTest, RefusesMalformedAndOversizedRequests) {
    const QByteArray huge =
        "GET /metrics HTTP/1.1\r\nHost: x\r\nX-Big: " + QByteArray(200 * 1024, 'a') + "\r\n\r\n";
    for (const QByteArray& request :
         {QByteArray("NONSENSE\r\n\r\n"), QByteArray("\x00\xff\x01\r\n\r\n", 7), huge}) {
        QTcpSocket raw;
        raw.connectToHost(QHostAddress::LocalHost, port_);
        ASSERT_TRUE(raw.waitForConnected(5000));
        raw.write(request);
        QByteArray answer;
        // Refused aloud or hung up on: either way the client is not left waiting.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                answer += raw.readAll();
                // Stops as soon as the server hangs up or a complete header block has arrived,
                // whichever comes first.
                return raw.state() == QAbstractSocket::UnconnectedState || answer.contains("\r\n\r\n");
            },
            5000))
            << request.left(40).toStdString();
        EXPECT_FALSE(answer.startsWith("HTTP/1.1 200")) << request.left(40).toStdString();
    }
    // After the bad requests, the game still answers its clients and the status page still serves
    // pages.
    RawClient bot(h_.port());
    EXPECT_TRUE(bot.sync());
    EXPECT_EQ(fetch("/metrics").status, 200);
}

// One listener keeps its port taken for the status page. A second listener is opened and closed at
// once to get a free port for the game. The config file points status_page at the taken port, and
// the server binary from CORVEL_BIN_DIR must exit with code 1 within 20 seconds, naming that port
// and the settings key on stderr.
TEST(StatusPage, APortInUseStopsTheServerNamingTheKey) {
    QTcpServer taken;
    ASSERT_TRUE(taken.listen(QHostAddress::LocalHost, 0));
    QTcpServer free;
    ASSERT_TRUE(free.listen(QHostAddress::LocalHost, 0));
    const quint16 gamePort = free.serverPort();
    free.close();
    QTemporaryDir dir;
    WriteFixtureWorld(dir.filePath("world"));
    QFile settings(dir.filePath("corvel-server.conf"));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write(QStringLiteral("port = %1\ndata = data\nworld = world\nstatus_page = %2\n")
                       .arg(gamePort)
                       .arg(taken.serverPort())
                       .toUtf8());
    settings.close();
    QProcess server;
    server.start(qEnvironmentVariable("CORVEL_BIN_DIR") + "/corvel-server",
                 {"--config", settings.fileName()});
    ASSERT_TRUE(server.waitForFinished(20000));
    EXPECT_EQ(server.exitCode(), 1);
    const QString message = QString::fromUtf8(server.readAllStandardError());
    EXPECT_TRUE(message.contains(
        QStringLiteral("cannot serve the status page on 127.0.0.1 port %1 (status_page in the settings)")
            .arg(taken.serverPort())))
        << message.toStdString();
}

} // namespace
} // namespace corvel::server::testing
