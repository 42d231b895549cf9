#pragma once

#include <QTcpServer>
#include <QTcpSocket>
#include <functional>
#include <string>
#include <vector>

#include "net/wire/Dispatcher.h"

namespace corvel::test {

// A loopback server for client tests: listens on an ephemeral port, records
// every message it receives split into fields, and sends scripted bytes,
// whole or cut at chosen byte boundaries.
class ScriptedServer final : public QObject {
    Q_OBJECT
public:
    using Fields = std::vector<std::string>;

    ScriptedServer();
    quint16 port() const { return server_.serverPort(); }

    // Messages received so far, oldest first, over all connections.
    const std::vector<Fields>& received() const { return received_; }
    // The same messages as they came over the wire, terminator included.
    const std::vector<std::string>& receivedBytes() const { return receivedBytes_; }
    // Names (field 0) of the messages received so far.
    std::vector<std::string> receivedNames() const;
    void clearReceived() { received_.clear(); }
    int connectionsAccepted() const { return accepted_; }
    bool hasClient() const { return client_ && client_->state() == QAbstractSocket::ConnectedState; }

    // Sends to the latest connection.
    void send(const std::string& bytes);
    // Sends the bytes in pieces of the given sizes (the rest in one piece),
    // letting the client's event loop run between pieces.
    void sendSplit(const std::string& bytes, const std::vector<std::size_t>& pieces);
    void disconnectClient();
    void stopListening() { server_.close(); }

    // Runs when a message arrives (after it is recorded); may answer with send().
    std::function<void(const Fields&)> onMessage;

private:
    void accept();
    QTcpServer server_;
    QTcpSocket* client_ = nullptr;
    ReceiveBuffer buffer_;
    std::vector<Fields> received_;
    std::vector<std::string> receivedBytes_;
    int accepted_ = 0;
};

// Runs the event loop until the predicate holds or the time runs out; returns the predicate.
bool WaitFor(const std::function<bool()>& predicate, int timeoutMs = 5000);
// Runs the event loop for about ms milliseconds.
void Pump(int ms);

// Builds a message from fields (test shorthand).
std::string Msg(std::initializer_list<std::string_view> fields);

} // namespace corvel::test
