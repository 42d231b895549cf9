#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>
#include <string>

#include "game/ChatLog.h"
#include "game/GameWindow.h"
#include "model/Clock.h"
#include "server/game/StartingCharacter.h"
#include "server/net/GameServer.h"
#include "tests/e2e/QuietWorld.h"
#include "tests/support/Play.h"
#include "tests/support/ScriptedServer.h"

namespace corvel::test {

// The reference server on the sample world in this process, with every NPC
// sent away (unless a derived fixture keeps them), and real clients to play on it.
class SampleWorldGame : public ::testing::Test {
protected:
    void SetUp() override {
        if (!SampleWorldBuilt()) GTEST_SKIP() << "no sample world beside the programs";
        StartServer();
    }

    // Starts the server on the fixture's data folder; after server_.reset(),
    // a restart on what it stored (on a new port, which NewClient uses).
    void StartServer() {
        server::ServerOptions options;
        options.dataDir = data_.path();
        options.worldDir = QDir(BinDir()).filePath(QStringLiteral("world"));
        options.hashCost = server::HashCost::Minimal();
        if (handClock_) {
            options.randomSeed = 2;
            options.tickMs = 24 * 60 * 60 * 1000;
        }
        server_ = std::make_unique<server::GameServer>(options);
        if (handClock_) server_->setClock(&serverClock_);
        QString error;
        ASSERT_TRUE(server_->start(error)) << error.toStdString();
        port_ = server_->listen(0, QHostAddress::LocalHost);
        ASSERT_NE(port_, 0);
        if (npcsAway_) SendNpcsAway(*server_);
    }

    std::unique_ptr<TestClient> NewClient() {
        auto t = std::make_unique<TestClient>();
        CopySampleData(t->folder());
        t->pointAt(port_);
        t->start();
        return t;
    }

    // An account with one character, written straight into the server's
    // storage: a first-class starting character that `shape` changes (where
    // it stands, what it holds). Log in with LogInAndPlay.
    void MakeCharacter(const QString& account, const std::string& name,
                       const std::function<void(server::CharacterRow&)>& shape = {}) {
        server::Database& db = server_->database();
        const std::string hash =
            server::HashPassword(PlayPassword().toStdString(), server::HashCost::Minimal());
        ASSERT_TRUE(db.createAccount(account.toStdString(), hash));
        server::CharacterRow row = server::StartingCharacter(server_->world(), 0);
        row.accountId = db.findAccount(account.toStdString())->id;
        row.slot = 1;
        row.name = name;
        if (shape) shape(row);
        ASSERT_NE(db.createCharacter(row), 0);
    }

    // The number of the sample world's item, NPC or map of that name (0 when none).
    std::uint8_t ItemNumber(std::string_view name) const {
        for (long n = 1; n <= LIMIT_ITEMS; ++n)
            if (server_->world().items[n].Name.trimmed() == name) return static_cast<std::uint8_t>(n);
        return 0;
    }
    int NpcNumber(std::string_view name) const {
        for (long n = 1; n <= LIMIT_NPCS; ++n)
            if (server_->world().npcs[n].Name.trimmed() == name) return static_cast<int>(n);
        return 0;
    }
    int MapNumber(std::string_view name) const {
        for (const auto& [num, map] : server_->world().maps)
            if (map.Name.trimmed() == name) return num;
        return 0;
    }

    static const PlayerRecord& Own(Client& c) { return *c.state().Own(); }

    // Types a line on the game window and presses Enter.
    static void Type(Client& c, const QString& line) {
        QTest::keyClicks(&c.gameWindow(), line);
        QTest::keyClick(&c.gameWindow(), Qt::Key_Return);
    }

    static bool HasLine(Client& c, const QString& text) {
        const ChatLog& log = c.gameWindow().chatLog();
        for (int i = 0; i < log.LineCount(); ++i)
            if (log.LineText(i) == text) return true;
        return false;
    }
    // Waits until the chat log shows the line.
    static bool Hears(Client& c, const QString& text, int timeoutMs = 5000) {
        return WaitFor([&] { return HasLine(c, text); }, timeoutMs);
    }

    // The server's time moves on by `ms` and its time-driven work runs, as
    // its tick would; only for a fixture that set handClock_.
    void Later(std::int64_t ms) {
        serverClock_.advance(ms);
        server_->tick();
    }

    // Set in a derived fixture's constructor: the server's clock then stands
    // still but for Later, and every chance of the game is fixed.
    bool handClock_ = false;
    // Cleared in a derived fixture's constructor: the NPCs stay on their maps.
    bool npcsAway_ = true;
    ManualClock serverClock_;
    QTemporaryDir data_;
    std::unique_ptr<server::GameServer> server_;
    quint16 port_ = 0;
};

} // namespace corvel::test
