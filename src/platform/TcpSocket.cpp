/*
 * Wraps a QTcpSocket held by value. setRemote only stores the host and port, and startConnect
 * drops any current connection before dialling them. The socket's connected, disconnected and
 * error signals all become one connectedChanged.
 */
#include "platform/TcpSocket.h"

namespace corvel {

TcpSocket::TcpSocket(QObject* parent) : QObject(parent) {
    connect(
        &socket_, &QTcpSocket::readyRead, this,
        [this] {
            // This runs from the queue after readyRead has returned; with no handler set, the
            // bytes wait for read().
            if (dataArrived_) dataArrived_();
        },
        Qt::QueuedConnection);
    connect(&socket_, &QTcpSocket::connected, this, &TcpSocket::connectedChanged);
    connect(&socket_, &QTcpSocket::disconnected, this, &TcpSocket::connectedChanged);
    connect(&socket_, &QTcpSocket::errorOccurred, this, &TcpSocket::connectedChanged);
}

void TcpSocket::setRemote(const QString& host, quint16 port) {
    host_ = host;
    port_ = port;
}

void TcpSocket::startConnect() {
    socket_.abort();
    // The abort comes first, so a blank host leaves the socket closed.
    if (host_.trimmed().isEmpty()) return;
    socket_.connectToHost(host_.trimmed(), port_);
}

void TcpSocket::close() {
    socket_.abort();
}

bool TcpSocket::connected() const {
    return socket_.state() == QAbstractSocket::ConnectedState;
}

bool TcpSocket::send(const std::string& bytes) {
    if (!connected()) return false;
    return socket_.write(bytes.data(), static_cast<qint64>(bytes.size())) ==
           static_cast<qint64>(bytes.size());
}

QByteArray TcpSocket::read(qint64 maxSize) {
    return socket_.read(maxSize);
}

} // namespace corvel
