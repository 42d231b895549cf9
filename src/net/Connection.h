#pragma once

#include <QString>
#include <string>

#include "net/wire/Dispatcher.h"
#include "net/wire/MessageBuilder.h"
#include "platform/TcpSocket.h"

namespace corvel {

// The one connection to the game server: opening, the state query, sending,
// and feeding arrived bytes into the message pipe.
class Connection {
public:
    explicit Connection(Dispatcher& dispatcher);

    // Configures the host and port and empties the receive buffer; opens nothing.
    void InitNetwork(const QString& host, quint16 port);
    // True when connected on return: an open connection is reused; otherwise one
    // attempt, waiting at most CONNECT_TIMEOUT_MS while events keep being handled.
    bool OpenConnection();
    bool SocketConnected() const { return socket_.connected(); }
    void Close() { socket_.close(); }

    // Sends a finished message and yields once to the event loop. Nothing
    // happens when not connected.
    void SendText(const std::string& message);
    // True while SendText yields: whatever runs now runs inside the handler
    // that sent, which has not finished yet.
    bool Yielding() const { return yieldDepth_ > 0; }
    // Sends a built message; false (and nothing sent) when a field could not
    // travel on the wire. Not being connected is not a failure here.
    bool Send(const MessageBuilder& message);

    // Forgets every byte received so far: the next one starts a message.
    void StartNewStream() { pipe_.reset(); }
    // Bytes that arrived on the socket; also used by tests and the fuzzer.
    void ReceiveData(const char* data, std::size_t size) { pipe_.ReceiveData(data, size); }

    TcpSocket& socket() { return socket_; }
    const MessagePipe& pipe() const { return pipe_; }

private:
    void onDataArrived();

    TcpSocket socket_;
    MessagePipe pipe_;
    int yieldDepth_ = 0;
};

} // namespace corvel
