#include "server/net/GameServer.h"

#include "server/world/StartingCharacter.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <sodium.h>

#include "model/Clock.h"
#include "model/Codes.h"
#include "net/wire/MessageBuilder.h"

namespace corvel::server {

namespace {

Q_LOGGING_CATEGORY(lcServer, "corvel.server")

std::int64_t SteadyMs() {
    static const QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer.elapsed();
}

// Wipes a password copy once it is no longer needed.
void Wipe(std::string& secret) {
    if (!secret.empty()) sodium_memzero(secret.data(), secret.size());
    secret.clear();
}

bool VersionMatches(const MessageFields& f) {
    return f[3] == "1" && f[4] == "0" && f[5] == "0";
}

} // namespace

GameServer::GameServer(ServerOptions options, QObject* parent)
    : QObject(parent), options_(std::move(options)) {
    pool_.setMaxThreadCount(2);
}

GameServer::~GameServer() {
    saveAll();
    // Password jobs post back to this object; let them finish before it goes.
    pool_.waitForDone();
    for (auto& [id, s] : sessions_) {
        if (s->socket) QObject::disconnect(s->socket, nullptr, this, nullptr);
    }
}

std::int64_t GameServer::now() const {
    return clock_ ? clock_->NowMs() : SteadyMs();
}

bool GameServer::start(QString& error) {
    if (!InitPasswordHashing()) {
        error = QStringLiteral("libsodium cannot be initialised");
        return false;
    }
    if (!QDir().mkpath(options_.dataDir)) {
        error = QStringLiteral("cannot create the data folder %1").arg(options_.dataDir);
        return false;
    }
    std::string dbError;
    const QString dbPath = QDir(options_.dataDir).filePath(QString::fromLatin1(DATABASE_FILE));
    if (!db_.open(dbPath.toStdString(), dbError)) {
        error = QStringLiteral("cannot open %1: %2").arg(dbPath, QString::fromStdString(dbError));
        return false;
    }
    if (!db_.worldSeeded()) {
        QString worldError;
        const auto source = ReadWorldFolder(options_.worldDir, worldError);
        if (!source) {
            error = QStringLiteral("cannot seed the world: %1").arg(worldError);
            return false;
        }
        if (!db_.seedWorld(*source)) {
            error = QStringLiteral("cannot write the world into %1").arg(dbPath);
            return false;
        }
        qCInfo(lcServer) << "Seeded the world from" << options_.worldDir;
    }
    if (!db_.loadWorld(world_)) {
        error = QStringLiteral("the world in %1 has no usable map").arg(dbPath);
        return false;
    }
    if (!world_.map(world_.start.map)) world_.start = {world_.maps.begin()->first, 0, 0};
    placeMapObjects();
    dummyHash_ = HashPassword("not a password", options_.hashCost);

    autosave_ = new QTimer(this);
    connect(autosave_, &QTimer::timeout, this, &GameServer::saveAll);
    autosave_->start(options_.autosaveSeconds * 1000);
    idleCheck_ = new QTimer(this);
    connect(idleCheck_, &QTimer::timeout, this, &GameServer::closeIdleSessions);
    idleCheck_->start(options_.idleCheckMs);
    return true;
}

quint16 GameServer::listen(quint16 port, const QHostAddress& address) {
    if (!tcp_) {
        tcp_ = new QTcpServer(this);
        tcp_->setMaxPendingConnections(LIMIT_PLAYERS);
        connect(tcp_, &QTcpServer::newConnection, this, &GameServer::onNewConnection);
    }
    if (!tcp_->listen(address, port)) {
        error_ = tcp_->errorString();
        return 0;
    }
    return tcp_->serverPort();
}

int GameServer::playersInGame() const {
    int n = 0;
    for (const Session* p : players_)
        if (p) ++n;
    return n;
}

void GameServer::saveAll() {
    for (Session* p : players_) {
        if (p && p->character && !db_.saveCharacter(*p->character))
            qCWarning(lcServer) << "Could not save character" << QString::fromStdString(p->character->name);
    }
}

void GameServer::onNewConnection() {
    while (QTcpSocket* socket = tcp_->nextPendingConnection()) {
        if (static_cast<int>(sessions_.size()) >= options_.maxConnections) {
            const std::string alert =
                MessageBuilder("alertmsg").text("The server is full, please try again later.").build();
            socket->write(alert.data(), static_cast<qint64>(alert.size()));
            socket->disconnectFromHost();
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            QTimer::singleShot(5000, socket, [socket] { socket->abort(); });
            continue;
        }
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        adoptConnection(socket);
    }
}

std::uint64_t GameServer::adoptConnection(QTcpSocket* socket) {
    const std::uint64_t id = nextSessionId_++;
    auto session = std::make_unique<Session>(id, socket, options_.rateBurst, options_.ratePerSecond);
    Session* s = session.get();
    session->lastActivityMs = now();
    sessions_.emplace(id, std::move(session));
    registerHandlers(*s);
    connect(socket, &QTcpSocket::readyRead, this, [this, s] { onReadyRead(*s); });
    connect(socket, &QTcpSocket::disconnected, this, [this, s] { closeSession(*s, false); });
    return id;
}

void GameServer::receiveBytes(std::uint64_t id, const char* data, std::size_t size) {
    const auto it = sessions_.find(id);
    if (it != sessions_.end() && !it->second->closing && !it->second->dropping)
        handleBytes(*it->second, data, size);
}

void GameServer::finishPendingWork() {
    // Not waitForDone(): that also ends the pool's threads, and starting them anew costs more than a job.
    while (pool_.activeThreadCount() > 0) QThread::yieldCurrentThread();
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

void GameServer::onReadyRead(Session& s) {
    char chunk[16384];
    while (!s.closing && !s.dropping && s.socket->bytesAvailable() > 0) {
        const qint64 n = s.socket->read(chunk, sizeof chunk);
        if (n <= 0) break;
        handleBytes(s, chunk, static_cast<std::size_t>(n));
    }
}

void GameServer::handleBytes(Session& s, const char* data, std::size_t size) {
    s.buffer.append(data, size);
    while (!s.closing && !s.dropping) {
        const auto message = s.buffer.pop();
        if (s.buffer.dropped() > 0) {
            sendAlert(s, "Your client sent a message that is too long.", true);
            return;
        }
        if (!message) break;
        s.lastActivityMs = now();
        if (!s.rate.take(now())) {
            sendAlert(s, "You are sending too many requests.", true);
            return;
        }
        s.dispatcher.DispatchMessage(*message, s.fields);
    }
}

void GameServer::closeSession(Session& s, bool flush) {
    if (s.closing) return;
    s.closing = true;
    leaveGame(s);
    logOutAccount(s);
    QTcpSocket* socket = s.socket;
    QObject::disconnect(socket, nullptr, this, nullptr);
    if (flush && socket->state() == QAbstractSocket::ConnectedState) {
        // Let the last alert reach the client, but never wait on it for long.
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        QTimer::singleShot(5000, socket, [socket] { socket->abort(); });
        socket->disconnectFromHost();
    } else {
        socket->abort();
        socket->deleteLater();
    }
    const std::uint64_t id = s.id;
    QMetaObject::invokeMethod(
        this, [this, id] { sessions_.erase(id); }, Qt::QueuedConnection);
}

void GameServer::closeIdleSessions() {
    const std::int64_t limit = now() - std::int64_t{options_.idleSeconds} * 1000;
    std::vector<Session*> idle;
    for (auto& [id, s] : sessions_)
        if (!s->closing && !s->inGame() && !s->passwordJobRunning && s->lastActivityMs < limit)
            idle.push_back(s.get());
    for (Session* s : idle) sendAlert(*s, "You have been disconnected for being idle.", true);
}

void GameServer::send(Session& s, const std::string& message) {
    if (s.closing || s.dropping || message.empty()) return;
    s.socket->write(message.data(), static_cast<qint64>(message.size()));
    if (static_cast<std::size_t>(s.socket->bytesToWrite()) > options_.maxSendBacklog) {
        // Closed from the event loop, not here: the caller may still be using the session.
        qCInfo(lcServer) << "Dropping a client that does not read";
        s.dropping = true;
        const std::uint64_t id = s.id;
        QMetaObject::invokeMethod(
            this,
            [this, id] {
                const auto it = sessions_.find(id);
                if (it != sessions_.end()) closeSession(*it->second, false);
            },
            Qt::QueuedConnection);
    }
}

void GameServer::sendAlert(Session& s, std::string_view text, bool thenClose) {
    send(s, MessageBuilder("alertmsg").text(text).build());
    if (thenClose) closeSession(s, true);
}

void GameServer::sendChat(Session& s, std::string_view kind, std::string_view text, int color) {
    send(s, MessageBuilder(kind).text(text).number(color).build());
}

void GameServer::sendToMap(int map, const std::string& message, const Session* except) {
    for (Session* p : players_)
        if (p && p != except && p->character->map == map) send(*p, message);
}

void GameServer::sendToGame(const std::string& message, const Session* except) {
    for (Session* p : players_)
        if (p && p != except) send(*p, message);
}

void GameServer::registerHandlers(Session& s) {
    Session* p = &s;
    Dispatcher& d = s.dispatcher;
    d.on("newaccount", [this, p](const MessageFields& f) { onNewAccount(*p, f); });
    d.on("delaccount", [this, p](const MessageFields& f) { onDelAccount(*p, f); });
    d.on("login", [this, p](const MessageFields& f) { onLogin(*p, f); });
    d.on("getclasses", [this, p](const MessageFields&) { onGetClasses(*p); });
    d.on("addchar", [this, p](const MessageFields& f) { onAddChar(*p, f); });
    d.on("delchar", [this, p](const MessageFields& f) { onDelChar(*p, f); });
    d.on("usechar", [this, p](const MessageFields& f) { onUseChar(*p, f); });
    d.on("needmap", [this, p](const MessageFields& f) { onNeedMap(*p, f); });
    d.on("playermove", [this, p](const MessageFields& f) { onPlayerMove(*p, f); });
    d.on("playerdir", [this, p](const MessageFields& f) { onPlayerDir(*p, f); });
    d.on("requestnewmap", [this, p](const MessageFields& f) { onRequestNewMap(*p, f); });
    d.on("saymsg", [this, p](const MessageFields& f) { onSay(*p, f, "saymsg"); });
    d.on("broadcastmsg", [this, p](const MessageFields& f) { onSay(*p, f, "broadcastmsg"); });
    d.on("emotemsg", [this, p](const MessageFields& f) { onSay(*p, f, "emotemsg"); });
    d.on("playermsg", [this, p](const MessageFields& f) { onPlayerMsg(*p, f); });
    d.on("whosonline", [this, p](const MessageFields&) { onWhosOnline(*p); });
    d.on("playerinforequest", [this, p](const MessageFields& f) { onPlayerInfo(*p, f); });
    d.on("getstats", [this, p](const MessageFields&) { onGetStats(*p); });
    d.on("spells", [this, p](const MessageFields&) { onSpells(*p); });
    d.on("trade", [this, p](const MessageFields&) { onTrade(*p); });
    d.on("mapgetitem", [this, p](const MessageFields&) { onMapGetItem(*p); });
    d.on("useitem", [this, p](const MessageFields& f) { onUseItem(*p, f); });
}

// ---- Front end -------------------------------------------------------------

void GameServer::runPasswordJob(Session& s, std::function<bool()> job,
                                std::function<void(Session&, bool)> done) {
    s.passwordJobRunning = true;
    const std::uint64_t id = s.id;
    pool_.start([this, id, job = std::move(job), done = std::move(done)]() mutable {
        const bool result = job();
        QMetaObject::invokeMethod(
            this,
            [this, id, result, done = std::move(done)] {
                const auto it = sessions_.find(id);
                if (it == sessions_.end() || it->second->closing) return;
                it->second->passwordJobRunning = false;
                done(*it->second, result);
            },
            Qt::QueuedConnection);
    });
}

void GameServer::onNewAccount(Session& s, const MessageFields& f) {
    if (s.inGame() || s.passwordJobRunning) return;
    const std::string name = f.text(1);
    std::string password = f.text(2);
    if (auto problem = NameProblem(name, "account")) return sendAlert(s, *problem);
    if (auto problem = PasswordProblem(password)) return sendAlert(s, *problem);
    if (db_.findAccount(name)) return sendAlert(s, "Sorry, that account name is already taken!");
    auto hash = std::make_shared<std::string>();
    runPasswordJob(
        s,
        [hash, password, cost = options_.hashCost]() mutable {
            *hash = HashPassword(password, cost);
            Wipe(password);
            return !hash->empty();
        },
        [this, hash, name](Session& session, bool ok) {
            if (!ok) return sendAlert(session, "The server could not create your account, please try again.");
            if (!db_.createAccount(name, *hash))
                return sendAlert(session, "Sorry, that account name is already taken!");
            qCInfo(lcServer) << "Account created:" << QString::fromStdString(name);
            sendAlert(session, "Your account has been created!");
        });
    Wipe(password);
}

void GameServer::checkPassword(Session& s, const MessageFields& f,
                               std::function<void(Session&, const AccountRow&)> verified) {
    const std::string name = f.text(1);
    std::string password = f.text(2);
    const auto account = db_.findAccount(name);
    // Unknown accounts are checked against a dummy hash, so they take as long as a wrong password.
    const std::string hash = account ? account->passwordHash : dummyHash_;
    runPasswordJob(
        s,
        [password, hash]() mutable {
            const bool ok = VerifyPassword(password, hash);
            Wipe(password);
            return ok;
        },
        [this, account, verified = std::move(verified)](Session& session, bool ok) {
            if (!ok || !account) {
                ++session.failedLogins;
                return sendAlert(session, "Wrong account name or password.",
                                 session.failedLogins >= options_.maxFailedLogins);
            }
            verified(session, *account);
        });
    Wipe(password);
}

void GameServer::onDelAccount(Session& s, const MessageFields& f) {
    if (s.inGame() || s.passwordJobRunning) return;
    checkPassword(s, f, [this](Session& session, const AccountRow& account) {
        if (accountsInUse_.count(account.id) && session.accountId != account.id)
            return sendAlert(session, "That account is logged in right now and cannot be deleted.");
        if (session.accountId == account.id) logOutAccount(session);
        if (!db_.deleteAccount(account.id))
            return sendAlert(session, "The server could not delete your account, please try again.");
        qCInfo(lcServer) << "Account deleted:" << QString::fromStdString(account.name);
        sendAlert(session, "Your account has been deleted.");
    });
}

void GameServer::onLogin(Session& s, const MessageFields& f) {
    if (s.inGame() || s.passwordJobRunning) return;
    if (!VersionMatches(f)) return sendAlert(s, "Your client is outdated, please use version 1.0.0.");
    checkPassword(s, f, [this](Session& session, const AccountRow& account) {
        if (session.accountId == account.id) return sendAllChars(session);
        if (accountsInUse_.count(account.id)) return sendAlert(session, "This account is already logged in.");
        logOutAccount(session);
        session.failedLogins = 0;
        session.accountId = account.id;
        session.accountName = account.name;
        accountsInUse_.insert(account.id);
        qCInfo(lcServer) << "Login:" << QString::fromStdString(account.name);
        sendAllChars(session);
    });
}

void GameServer::logOutAccount(Session& s) {
    if (s.accountId != 0) accountsInUse_.erase(s.accountId);
    s.accountId = 0;
    s.accountName.clear();
}

void GameServer::sendAllChars(Session& s) {
    MessageBuilder m("allchars");
    const auto chars = db_.characters(s.accountId);
    for (const auto& c : chars) {
        if (c) {
            const ClassDef* cls = static_cast<std::size_t>(c->classIndex) < world_.classes.size()
                                      ? &world_.classes[static_cast<std::size_t>(c->classIndex)]
                                      : nullptr;
            m.text(c->name).text(cls ? cls->record.Name.trimmed() : std::string()).number(c->level);
        } else {
            m.text("").text("").number(0);
        }
    }
    send(s, m.build());
}

void GameServer::onGetClasses(Session& s) {
    if (s.inGame() || world_.classes.empty()) return;
    MessageBuilder m("newcharclasses");
    m.number(static_cast<std::int64_t>(world_.classes.size()) - 1);
    for (const ClassDef& c : world_.classes) {
        const ClassRecord& r = c.record;
        m.text(r.Name.trimmed()).number(r.HP).number(r.MP).number(r.SP);
        m.number(r.STR).number(r.DEF).number(r.SPEED).number(r.MAGI);
    }
    send(s, m.build());
}

void GameServer::onAddChar(Session& s, const MessageFields& f) {
    if (s.inGame() || s.passwordJobRunning) return;
    if (!s.loggedIn()) return sendAlert(s, "You must log in first.");
    const std::string name = f.text(1);
    const auto sex = f.numberAs<std::uint8_t>(2);
    const auto cls = f.numberAs<std::uint8_t>(3);
    const auto slot = f.numberAs<std::uint8_t>(4);
    if (auto problem = NameProblem(name, "character")) return sendAlert(s, *problem);
    if (!sex || *sex > 1) return sendAlert(s, "Please choose male or female.");
    if (!cls || *cls >= world_.classes.size()) return sendAlert(s, "That class does not exist.");
    if (!slot || *slot < 1 || *slot > LIMIT_CHARACTERS)
        return sendAlert(s, "That character slot does not exist.");
    if (db_.characters(s.accountId)[*slot - 1u])
        return sendAlert(s, "That character slot is already in use.");
    if (db_.characterNameTaken(name)) return sendAlert(s, "Sorry, but that name is in use!");

    CharacterRow row = StartingCharacter(world_, *cls);
    row.accountId = s.accountId;
    row.slot = *slot;
    row.name = name;
    row.sex = *sex;
    if (db_.createCharacter(row) == 0) return sendAlert(s, "Sorry, but that name is in use!");
    qCInfo(lcServer) << "Character created:" << QString::fromStdString(name);
    sendAllChars(s);
}

void GameServer::onDelChar(Session& s, const MessageFields& f) {
    if (s.inGame() || s.passwordJobRunning) return;
    if (!s.loggedIn()) return sendAlert(s, "You must log in first.");
    const auto slot = f.numberAs<std::uint8_t>(1);
    if (!slot || *slot < 1 || *slot > LIMIT_CHARACTERS)
        return sendAlert(s, "That character slot does not exist.");
    const auto c = db_.characters(s.accountId)[*slot - 1u];
    if (!c) return sendAlert(s, "There is no character in that slot.");
    if (!db_.deleteCharacter(c->id)) return sendAlert(s, "The server could not delete the character.");
    qCInfo(lcServer) << "Character deleted:" << QString::fromStdString(c->name);
    sendAllChars(s);
}

void GameServer::onUseChar(Session& s, const MessageFields& f) {
    if (s.inGame() || s.passwordJobRunning) return;
    if (!s.loggedIn()) return sendAlert(s, "You must log in first.");
    const auto slot = f.numberAs<std::uint8_t>(1);
    if (!slot || *slot < 1 || *slot > LIMIT_CHARACTERS)
        return sendAlert(s, "That character slot does not exist.");
    auto c = db_.characters(s.accountId)[*slot - 1u];
    if (!c) return sendAlert(s, "There is no character in that slot.");
    int playerSlot = 0;
    for (int i = 1; i <= LIMIT_PLAYERS && playerSlot == 0; ++i)
        if (!players_[static_cast<std::size_t>(i)]) playerSlot = i;
    if (playerSlot == 0) return sendAlert(s, "The server is full, please try again later.");
    s.character = std::move(c);
    enterGame(s, playerSlot);
}

} // namespace corvel::server
