#pragma once

#include <QObject>
#include <QTcpSocket>
#include <functional>
#include <string>

namespace corvel {

// The client's TCP socket. Data arrival is reported queued: a handler may open
// a modal window (a nested event loop), and the socket's own signal must not be
// handled inside its emission then.
class TcpSocket final : public QObject {
    Q_OBJECT
public:
    explicit TcpSocket(QObject* parent = nullptr);

    void setRemote(const QString& host, quint16 port);
    const QString& host() const { return host_; }
    quint16 port() const { return port_; }

    void startConnect();
    void close();
    bool connected() const;
    // Writes the whole text; false when not connected.
    bool send(const std::string& bytes);
    // At most maxSize of the bytes received so far.
    QByteArray read(qint64 maxSize);

    void onDataArrived(std::function<void()> handler) { dataArrived_ = std::move(handler); }

signals:
    void connectedChanged();

private:
    QTcpSocket socket_;
    QString host_;
    quint16 port_ = 0;
    std::function<void()> dataArrived_;
};

} // namespace corvel
