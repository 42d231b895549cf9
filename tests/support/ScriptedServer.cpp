/*
 * Implements the loopback test server and the event-loop helpers tests wait with. Incoming bytes
 * for the latest connection collect in a ReceiveBuffer and are cut into whole messages. Each
 * message is split into fields and recorded before onMessage sees it. Sends go to the latest
 * accepted socket. WaitFor and Pump run the Qt event loop in short slices, so sockets and timers
 * progress while a test waits.
 */
#include "tests/support/ScriptedServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include "net/wire/MessageBuilder.h"

namespace corvel::test {

ScriptedServer::ScriptedServer() {
    // Port 0 lets the system choose a free port, which port() reads back.
    server_.listen(QHostAddress::LocalHost, 0);
    connect(&server_, &QTcpServer::newConnection, this, &ScriptedServer::accept);
}

void ScriptedServer::accept() {
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
        ++accepted_;
        // A new connection becomes the target of send, and any partial message left in the buffer
        // is dropped.
        client_ = socket;
        buffer_.clear();
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
            const QByteArray bytes = socket->readAll();
            // Data still arriving on an older socket is read and discarded, so only the latest
            // connection is recorded.
            if (socket != client_) return;
            buffer_.append(bytes.constData(), static_cast<std::size_t>(bytes.size()));
            while (auto message = buffer_.pop()) {
                MessageFields fields;
                fields.split(*message);
                Fields copy;
                for (std::size_t i = 0; i < fields.size(); ++i) copy.emplace_back(fields[i]);
                // The trailing separator leaves one empty field that is not part of the message.
                if (copy.size() > 1 && copy.back().empty()) copy.pop_back();
                // The terminator is appended again so receivedBytes holds each message in its
                // on-the-wire form.
                receivedBytes_.emplace_back(std::string(*message) + MESSAGE_TERMINATOR);
                received_.push_back(copy);
                if (onMessage) onMessage(received_.back());
            }
        });
        // Each socket deletes itself once it disconnects.
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

std::vector<std::string> ScriptedServer::receivedNames() const {
    std::vector<std::string> names;
    for (const auto& m : received_) names.push_back(m.empty() ? std::string() : m[0]);
    return names;
}

void ScriptedServer::send(const std::string& bytes) {
    if (!client_) return;
    client_->write(bytes.data(), static_cast<qint64>(bytes.size()));
    client_->flush();
}

// Example: 10 bytes with pieces {3, 4} send 3, then 4, then the remaining 3 in one piece. When the
// pieces already cover all bytes, the loop stops and nothing more is sent.
void ScriptedServer::sendSplit(const std::string& bytes, const std::vector<std::size_t>& pieces) {
    std::size_t at = 0;
    for (std::size_t piece : pieces) {
        if (at >= bytes.size()) break;
        const std::size_t n = std::min(piece, bytes.size() - at);
        send(bytes.substr(at, n));
        at += n;
        // The 30 ms pause lets the client read each piece on its own, so messages cut across reads
        // are exercised.
        Pump(30);
    }
    if (at < bytes.size()) send(bytes.substr(at));
}

void ScriptedServer::disconnectClient() {
    if (client_) client_->disconnectFromHost();
}

// Checks the predicate before each slice of up to 10 ms of events and a 1 ms sleep. A predicate
// that already holds returns true at once without running any events.
bool WaitFor(const std::function<bool()>& predicate, int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    while (!predicate()) {
        if (timer.elapsed() > timeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

void Pump(int ms) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
}

// The first field is the message name given to the builder, and every later one is added as a text
// field; at least the name must be given.
std::string Msg(std::initializer_list<std::string_view> fields) {
    auto it = fields.begin();
    MessageBuilder builder(*it);
    for (++it; it != fields.end(); ++it) builder.text(*it);
    return builder.build();
}

} // namespace corvel::test
