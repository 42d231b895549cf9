/*
 * Accepts TCP connections, splits each connection's bytes into requests, checks each request
 * against the session's rate allowance and state, and runs its registered handler inside one
 * database transaction. start() must succeed before anything else does useful work: it opens or
 * seeds the database, loads the world, opens the account store, registers periodic work and starts
 * the tick timer. Outgoing messages collect in per-session outboxes, and a single queued flushAll
 * writes them once per event-loop turn. Sessions are closed at once, but they are erased later
 * through a queued call, so a caller still holding a Session reference stays valid. Password jobs
 * and deferred closes find their session again by id, because it may be gone by the time they run.
 */
#include "server/net/GameServer.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QSysInfo>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <sys/socket.h>

#include <algorithm>

#include "model/Clock.h"
#include "net/wire/MessageBuilder.h"
#include "server/game/Features.h"
#include "server/game/Log.h"
#include "server/storage/OpenAccountStore.h"

namespace corvel::server {

namespace {

// Hands bytes to the kernel at once when nothing waits before them in the
// socket's own buffer: one system call, without the write notifier that the
// buffered path turns on and off for every message. What the kernel does not
// take goes into the socket's buffer, which sends it when the peer reads.
void WriteOut(QTcpSocket& socket, const std::string& data) {
    // Counts the bytes the kernel accepted. It stays 0 when the direct send is skipped or fails,
    // so the whole message goes to socket.write; if send takes 6000 of 10000 bytes, the remaining
    // 4000 are buffered from offset 6000.
    std::size_t done = 0;
    const qintptr fd = socket.socketDescriptor();
    // Only with an empty socket buffer: sending directly past bytes Qt still holds would put this
    // message ahead of them in the stream.
    if (fd >= 0 && socket.bytesToWrite() == 0 && socket.state() == QAbstractSocket::ConnectedState) {
        // MSG_DONTWAIT keeps the call from blocking, and MSG_NOSIGNAL keeps a closed peer from
        // raising SIGPIPE. A result of -1 (including would-block) leaves done at 0.
        const ssize_t n = ::send(static_cast<int>(fd), data.data(), data.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n > 0) done = static_cast<std::size_t>(n);
    }
    if (done < data.size()) socket.write(data.data() + done, static_cast<qint64>(data.size() - done));
}

} // namespace

GameServer::GameServer(ServerOptions options, QObject* parent)
    : QObject(parent), options_(std::move(options)),
      random_(options_.randomSeed != 0 ? options_.randomSeed : std::random_device{}()) {
    // At least one worker, even when passwordThreads is 0 or negative.
    pool_.setMaxThreadCount(std::max(1, options_.passwordThreads));
}

GameServer::~GameServer() {
    saveAll();
    // What the last turn of the event loop sent still goes out.
    flushAll();
    // Password jobs post back to this object; let them finish before it goes.
    pool_.waitForDone();
    // accounts_ is null when start() failed before opening the account store.
    if (accounts_) accounts_->leaveWorlds();
    // Closed sessions gave their sockets away already; the open ones stop reporting to this object.
    for (auto& [id, s] : sessions_) {
        if (s->socket) QObject::disconnect(s->socket, nullptr, this, nullptr);
    }
}

std::int64_t GameServer::now() const {
    // With an injected clock, now() and wallMs() read the same source; otherwise now() is a steady
    // clock for intervals and wallMs() is epoch time.
    return clock_ ? clock_->NowMs() : SteadyMs();
}

std::int64_t GameServer::wallMs() const {
    return clock_ ? clock_->NowMs() : QDateTime::currentMSecsSinceEpoch();
}

bool GameServer::start(QString& error) {
    // Each failure sets error and returns false at once, leaving whatever earlier steps had
    // already opened.
    if (!InitPasswordHashing()) {
        error = QStringLiteral("libsodium cannot be initialised");
        return false;
    }
    const QString dbPath = databasePath();
    // Password hashes live there: the folder and every file in it are for the server's user alone.
    if (!MakePrivateFolder(options_.dataDir) || !MakePrivateDatabaseFiles(dbPath)) {
        error = QStringLiteral("cannot create the data folder %1 for this user alone").arg(options_.dataDir);
        return false;
    }
    std::string dbError;
    if (!db_.open(dbPath.toStdString(), dbError)) {
        error = QStringLiteral("cannot open %1: %2").arg(dbPath, QString::fromStdString(dbError));
        return false;
    }
    // Seeding happens once per database; later starts load what the database holds, whatever the
    // world folder now contains.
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
    // If the configured start map does not exist, players start on the first entry of world_.maps
    // at 0,0.
    if (!world_.map(world_.start.map)) world_.start = {world_.maps.begin()->first, 0, 0};
    maps_ = PlaceMapObjects(world_);
    accounts_ = OpenAccountStore(options_, db_, error);
    if (!accounts_) return false;
    // A world is its data folder on its machine: the same one started again takes over what its
    // last run held, while worlds of one name on other folders never do.
    const QString self =
        QSysInfo::machineHostName() + QLatin1Char(':') + QDir(options_.dataDir).absolutePath();
    if (!accounts_->joinWorlds(self.toStdString(), wallMs())) {
        error = QStringLiteral("cannot record this world in its account store");
        return false;
    }
    every(LOGIN_RENEW_MS, [this] {
        if (!accounts_->renewLease(wallMs()))
            qCWarning(lcServer) << "Could not renew the lease of this world's logins";
    });
    // For account stores other than SQLite, deleted accounts are dropped once now and then every
    // minute.
    if (options_.accountStore != ServerOptions::AccountStoreKind::Sqlite) {
        DropDeletedAccounts(db_, *accounts_);
        every(60'000, [this] { DropDeletedAccounts(db_, *accounts_); });
    }

    features_ = CreateFeatures(*this);
    // Widened to 64 bits before multiplying, so a large autosaveSeconds cannot overflow int.
    every(std::int64_t{options_.autosaveSeconds} * 1000, [this] { saveStates(); });
    every(options_.idleCheckMs, [this] { closeIdleSessions(); });
    // A period of 0 makes nextMs equal to t, so door closing is checked on every tick.
    every(0, [this] { closeDueDoors(); });
    tickTimer_ = new QTimer(this);
    connect(tickTimer_, &QTimer::timeout, this, &GameServer::tick);
    // Started last, so the first tick finds every piece of periodic work already registered.
    tickTimer_->start(options_.tickMs);
    startedMs_ = now();
    return true;
}

QString GameServer::databasePath() const {
    return QDir(options_.dataDir).filePath(QString::fromLatin1(DATABASE_FILE));
}

quint16 GameServer::listen(quint16 port, const QHostAddress& address) {
    // The QTcpServer is created once; a later call after a failed listen reuses it.
    if (!tcp_) {
        tcp_ = new QTcpServer(this);
        // Caps how many accepted connections may wait before onNewConnection takes them.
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
    // A free slot holds null.
    for (const Session* p : players_)
        if (p) ++n;
    return n;
}

void GameServer::saveAll() {
    for (Session* p : players_)
        if (p && p->character) saveCharacter(*p->character);
}

void GameServer::saveStates() {
    QElapsedTimer took;
    took.start();
    std::vector<const CharacterRow*> rows;
    for (const Session* p : players_)
        if (p && p->character) rows.push_back(&*p->character);
    // No database call when nobody is in the game, but the elapsed time is still recorded.
    if (!rows.empty() && !db_.saveCharacterStates(rows))
        qCWarning(lcServer) << "Could not save the characters in the game";
    stats_.saveSeconds.observe(static_cast<double>(took.nsecsElapsed()) / 1e9);
}

bool GameServer::saveCharacter(const CharacterRow& character) {
    if (db_.saveCharacter(character)) return true;
    qCWarning(lcServer) << "Could not save character" << QString::fromStdString(character.name);
    return false;
}

// ---- Registration and the tick ---------------------------------------------

void GameServer::on(std::string_view request, When when, RequestHandler handler) {
    requests_.add(request, when, std::move(handler));
}

void GameServer::every(std::int64_t periodMs, std::function<void()> work) {
    // The first run comes one period after registration, not at once.
    tickWork_.push_back({periodMs, now() + periodMs, std::move(work)});
}

void GameServer::after(std::int64_t delayMs, std::function<void()> work) {
    // Negative delays count as 0. laterCount_ breaks ties, so with Later::operator> and
    // std::greater the heap runs, among equal due times, the work that was planned first.
    later_.push({now() + std::max<std::int64_t>(0, delayMs), laterCount_++, std::move(work)});
}

void GameServer::tick() {
    QElapsedTimer took;
    took.start();
    const std::int64_t t = now();
    // As for a request: what the tick's work changes (a death, a kill's experience, the
    // autosave) is saved together.
    Database::Transaction unit(db_);
    // work is copied before pop() destroys the top entry. Work it schedules with a due time not
    // after t runs in this same loop.
    while (!later_.empty() && later_.top().dueMs <= t) {
        const std::function<void()> work = later_.top().work;
        later_.pop();
        work();
    }
    // By index, and on a copy: work may subscribe more work.
    for (std::size_t i = 0; i < tickWork_.size(); ++i) {
        if (t < tickWork_[i].nextMs) continue;
        // The next run is timed from t, not from the missed nextMs, so a late tick runs each job
        // once rather than catching up.
        tickWork_[i].nextMs = t + tickWork_[i].periodMs;
        const std::function<void()> work = tickWork_[i].work;
        work();
    }
    unit.commit();
    stats_.tickSeconds.observe(static_cast<double>(took.nsecsElapsed()) / 1e9);
}

// ---- Connections -------------------------------------------------------------

namespace {

// One text per peer address; an IPv4 peer reached over IPv6 counts as its IPv4 address.
std::string AddressKey(const QHostAddress& address) {
    bool v4 = false;
    const quint32 ip4 = address.toIPv4Address(&v4);
    return (v4 ? QHostAddress(ip4) : address).toString().toStdString();
}

void Refuse(QTcpSocket* socket, std::string_view text) {
    // The refused socket never gets a session: it sends the alert, closes gracefully, deletes
    // itself once disconnected, and is aborted after 5 s if the peer never closes.
    const std::string alert = MessageBuilder("alertmsg").text(text).build();
    socket->write(alert.data(), static_cast<qint64>(alert.size()));
    socket->disconnectFromHost();
    QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    QTimer::singleShot(5000, socket, [socket] { socket->abort(); });
}

} // namespace

void GameServer::onNewConnection() {
    while (QTcpSocket* socket = tcp_->nextPendingConnection()) {
        // sessions_ still counts closing sessions until their queued erase runs.
        if (static_cast<int>(sessions_.size()) >= options_.maxConnections) {
            stats_.refuse(Refusal::ServerFull);
            Refuse(socket, "The server is full, please try again later.");
            continue;
        }
        const std::string address = AddressKey(socket->peerAddress());
        // Per-address counting skips closing sessions.
        const auto fromThere = std::count_if(sessions_.begin(), sessions_.end(), [&](const auto& kv) {
            return !kv.second->closing && kv.second->address == address;
        });
        if (fromThere >= options_.maxConnectionsPerAddress) {
            qCInfo(lcServer) << "Refused a connection: too many from one address";
            stats_.refuse(Refusal::AddressFull);
            Refuse(socket, "There are too many connections from your address.");
            continue;
        }
        // Turns off Nagle's delay so small game messages go out at once.
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        adoptConnection(socket);
        ++stats_.connectionsAccepted;
    }
}

std::uint64_t GameServer::adoptConnection(QTcpSocket* socket) {
    const std::uint64_t id = nextSessionId_++;
    auto session = std::make_unique<Session>(id, socket, options_.rateBurst, options_.ratePerSecond);
    Session* s = session.get();
    // Only a connected socket with a real peer gets an address; otherwise the session keeps its
    // default one.
    if (socket->state() == QAbstractSocket::ConnectedState && !socket->peerAddress().isNull())
        session->address = AddressKey(socket->peerAddress());
    session->lastActivityMs = now();
    sessions_.emplace(id, std::move(session));
    // The lambdas hold a raw Session pointer. It is valid while sessions_ owns the session, and
    // closeSession disconnects these signals before the queued erase.
    connect(socket, &QTcpSocket::readyRead, this, [this, s] { onReadyRead(*s); });
    connect(socket, &QTcpSocket::disconnected, this, [this, s] { closeSession(*s, false); });
    return id;
}

void GameServer::receiveBytes(std::uint64_t id, const char* data, std::size_t size) {
    const auto it = sessions_.find(id);
    // Bytes for an unknown, closing or dropping session are ignored.
    if (it != sessions_.end() && !it->second->closing && !it->second->dropping)
        handleBytes(*it->second, data, size);
}

void GameServer::finishPendingWork() {
    // Not waitForDone(): that also ends the pool's threads, and starting them anew costs more than a job.
    while (pool_.activeThreadCount() > 0) QThread::yieldCurrentThread();
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

void GameServer::onReadyRead(Session& s) {
    // Reads in 16 KiB chunks until the socket is empty or a handler closes or drops the session.
    char chunk[16384];
    while (!s.closing && !s.dropping && s.socket->bytesAvailable() > 0) {
        const qint64 n = s.socket->read(chunk, sizeof chunk);
        if (n <= 0) break;
        handleBytes(s, chunk, static_cast<std::size_t>(n));
    }
}

void GameServer::handleBytes(Session& s, const char* data, std::size_t size) {
    stats_.bytesIn += size;
    s.buffer.append(data, size);
    while (!s.closing && !s.dropping) {
        const auto message = s.buffer.pop();
        // A positive dropped() means the buffer discarded an overlong message; the connection is
        // closed with an alert instead of skipping it.
        if (s.buffer.dropped() > 0) {
            stats_.refuse(Refusal::TooLong);
            sendAlert(s, "Your client sent a message that is too long.", true);
            return;
        }
        if (!message) break;
        // Every complete message takes from the session's rate allowance, even one for an unknown
        // request.
        if (!s.rate.take(now())) {
            stats_.refuse(Refusal::TooFast);
            sendAlert(s, "You are sending too many requests.", true);
            return;
        }
        s.fields.split(*message);
        const RequestTable::Entry* request = requests_.find(s.fields.name());
        // Unknown requests and requests out of state are counted and skipped; the loop moves on to
        // the next message.
        if (!request) {
            stats_.refuse(Refusal::UnknownRequest);
            continue;
        }
        if (!admits(s, request->when)) {
            stats_.refuse(Refusal::NotNow);
            continue;
        }
        ++stats_.requestsHandled;
        // Only a request that means something in the connection's state is a sign of life.
        s.lastActivityMs = now();
        // What one request changes is saved together: a crash keeps all of it or none.
        Database::Transaction unit(db_);
        // The handler may close the session; the loop condition stops before the next message.
        request->handler(s, s.fields);
        unit.commit();
    }
}

bool GameServer::admits(Session& s, When when) {
    switch (when) {
    case When::OutOfGame:
        return !s.inGame();
    case When::FrontEnd:
        // While a password job runs, front-end requests are refused, so one session cannot start a
        // second job.
        return !s.inGame() && !s.passwordJobRunning;
    case When::LoggedIn:
        // The only case that tells the client why it was refused.
        if (s.inGame() || s.passwordJobRunning) return false;
        if (!s.loggedIn()) sendAlert(s, "You must log in first.");
        return s.loggedIn();
    case When::InGame:
        return s.inGame();
    case When::OnMap:
        return s.inGame() && !s.mapPending;
    }
    return false;
}

void GameServer::closeSession(Session& s, bool flush) {
    // Closing is idempotent: the disconnected signal and explicit calls may both arrive.
    if (s.closing) return;
    s.closing = true;
    leaveGame(s);
    for (const auto& f : features_) f->connectionClosing(s);
    QTcpSocket* socket = s.socket;
    // After this, neither readyRead nor disconnected reaches the session, so closeSession cannot
    // be entered again from the socket.
    QObject::disconnect(socket, nullptr, this, nullptr);
    // Only a flushing close sends what is still queued, such as a final alert; the rest is
    // discarded.
    if (flush) this->flush(s);
    s.outbox.clear();
    if (flush && socket->state() == QAbstractSocket::ConnectedState) {
        // Let the last alert reach the client, but never wait on it for long.
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        QTimer::singleShot(5000, socket, [socket] { socket->abort(); });
        socket->disconnectFromHost();
    } else {
        // Abort drops unsent data and the connection at once.
        socket->abort();
        socket->deleteLater();
    }
    // The socket is on its way out and may be gone before the session is: forget it now.
    s.socket = nullptr;
    const std::uint64_t id = s.id;
    // Erased from the event loop, so the Session outlives the current call; flushAll and password
    // replies look it up by id and then find it gone.
    QMetaObject::invokeMethod(
        this, [this, id] { sessions_.erase(id); }, Qt::QueuedConnection);
}

void GameServer::closeIdleSessions() {
    const std::int64_t t = now();
    std::vector<Session*> idle;
    for (auto& [id, s] : sessions_) {
        // The two states have their own limits: with idleSeconds 60 at t = 100000 ms, a session is
        // idle if its last activity was before 40000 ms.
        const int seconds = s->inGame() ? options_.gameIdleSeconds : options_.idleSeconds;
        // Sessions waiting on a password job are never timed out.
        if (!s->closing && !s->passwordJobRunning && s->lastActivityMs < t - std::int64_t{seconds} * 1000)
            idle.push_back(s.get());
    }
    for (Session* s : idle) sendAlert(*s, "You have been disconnected for being idle.", true);
}

void GameServer::runPasswordJob(Session& s, std::function<bool()> job,
                                std::function<void(Session&, bool)> done, std::function<void()> release) {
    // Set before the job starts, so admits() refuses front-end requests from this point on.
    s.passwordJobRunning = true;
    ++stats_.passwordChecksWaiting;
    const std::uint64_t id = s.id;
    pool_.start(
        [this, id, job = std::move(job), done = std::move(done), release = std::move(release)]() mutable {
            // Runs on a pool thread; only the boolean result crosses back.
            const bool result = job();
            // Posted to this object's thread, where all session state lives.
            QMetaObject::invokeMethod(
                this,
                [this, id, result, done = std::move(done), release = std::move(release)] {
                    --stats_.passwordChecksWaiting;
                    // release runs even when the session is gone, so whatever the job held is
                    // always given back.
                    if (release) release();
                    const auto it = sessions_.find(id);
                    // A session that closed meanwhile gets no answer.
                    if (it == sessions_.end() || it->second->closing) return;
                    it->second->passwordJobRunning = false;
                    // The answer is handled in its own transaction, as a request is.
                    Database::Transaction unit(db_);
                    done(*it->second, result);
                    unit.commit();
                },
                Qt::QueuedConnection);
        });
}

// ---- Sending -------------------------------------------------------------------

void GameServer::send(Session& s, const std::string& message) {
    // Empty messages and messages to closing or dropping sessions are discarded.
    if (s.closing || s.dropping || message.empty()) return;
    // The id is queued only on the first message since the last flush; flush empties the outbox,
    // so the next send queues it again.
    if (s.outbox.empty()) outboxes_.push_back(s.id);
    s.outbox += message;
    // The backlog counts both the unflushed outbox and what the socket still holds; crossing
    // maxSendBacklog marks the client as not reading.
    if (s.outbox.size() + static_cast<std::size_t>(s.socket->bytesToWrite()) > options_.maxSendBacklog) {
        // Closed from the event loop, not here: the caller may still be using the session.
        qCInfo(lcServer) << "Dropping a client that does not read";
        s.dropping = true;
        s.outbox.clear();
        const std::uint64_t id = s.id;
        QMetaObject::invokeMethod(
            this,
            [this, id] {
                const auto it = sessions_.find(id);
                if (it != sessions_.end()) closeSession(*it->second, false);
            },
            Qt::QueuedConnection);
        return;
    }
    // One flushAll per event-loop turn, however many messages are sent.
    if (!flushPosted_) {
        flushPosted_ = true;
        QMetaObject::invokeMethod(
            this, [this] { flushAll(); }, Qt::QueuedConnection);
    }
}

void GameServer::flushAll() {
    flushPosted_ = false;
    std::vector<std::uint64_t> ids;
    // Swapped out first, so sends made during the flush start a fresh list.
    ids.swap(outboxes_);
    for (const std::uint64_t id : ids) {
        const auto it = sessions_.find(id);
        if (it != sessions_.end()) flush(*it->second);
    }
}

void GameServer::flush(Session& s) {
    // A closed session has a null socket and a dropping one sends nothing; the outbox is cleared
    // either way.
    if (!s.outbox.empty() && s.socket && !s.dropping) {
        stats_.bytesOut += s.outbox.size();
        WriteOut(*s.socket, s.outbox);
    }
    s.outbox.clear();
}

void GameServer::sendToMap(int map, const std::string& message, const Session* except) {
    for (Session* p : players_)
        if (p && p != except && p->character->map == map) send(*p, message);
}

void GameServer::sendToGame(const std::string& message, const Session* except) {
    for (Session* p : players_)
        if (p && p != except) send(*p, message);
}

void GameServer::sendToStaff(const std::string& message, int minAccess) {
    // minAccess is inclusive.
    for (Session* p : players_)
        if (p && p->character->access >= minAccess) send(*p, message);
}

} // namespace corvel::server
