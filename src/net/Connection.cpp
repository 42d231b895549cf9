#include "net/Connection.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include "model/Limits.h"

namespace corvel {

namespace {
constexpr qint64 kReadChunk = 64 * 1024;
}

Connection::Connection(Dispatcher& dispatcher) : pipe_(dispatcher) {
    socket_.onDataArrived([this] { onDataArrived(); });
}

void Connection::InitNetwork(const QString& host, quint16 port) {
    pipe_.clear();
    socket_.setRemote(host, port);
}

bool Connection::OpenConnection() {
    if (SocketConnected()) return true;
    // Nothing of an earlier connection may run into the first message of this one.
    pipe_.reset();
    socket_.startConnect();
    if (socket_.host().trimmed().isEmpty()) return false;
    // A local loop ends on connect or time-out; every other event keeps flowing.
    QEventLoop wait;
    QTimer timeout;
    timeout.setSingleShot(true);
    timeout.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timeout, &QTimer::timeout, &wait, &QEventLoop::quit);
    const auto link = QObject::connect(&socket_, &TcpSocket::connectedChanged, &wait, [this, &wait] {
        if (SocketConnected()) wait.quit();
    });
    timeout.start(CONNECT_TIMEOUT_MS);
    if (!SocketConnected()) wait.exec();
    QObject::disconnect(link);
    return SocketConnected();
}

void Connection::SendText(const std::string& message) {
    if (!socket_.send(message)) return;
    ++yieldDepth_;
    struct Done {
        int& depth;
        ~Done() { --depth; }
    } done{yieldDepth_};
    QCoreApplication::processEvents();
}

bool Connection::Send(const MessageBuilder& message) {
    if (!message.ok()) return false;
    SendText(message.build());
    return true;
}

void Connection::onDataArrived() {
    // Data that arrives while the socket is not connected is not read.
    if (!SocketConnected()) return;
    // Fed in bounded pieces, so a flood never sits in memory twice.
    for (;;) {
        const QByteArray bytes = socket_.read(kReadChunk);
        if (bytes.isEmpty()) return;
        pipe_.ReceiveData(bytes.constData(), static_cast<std::size_t>(bytes.size()));
        if (!SocketConnected()) return;
    }
}

} // namespace corvel
