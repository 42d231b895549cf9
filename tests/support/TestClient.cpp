#include "tests/support/TestClient.h"

#include <QFile>

namespace corvel::test {

TestClient::TestClient(QStringList arguments) : arguments_(std::move(arguments)) {}
TestClient::~TestClient() = default;

void TestClient::writeSettings(const QString& content) {
    QFile file(dir_.filePath(QStringLiteral("Data.ini")));
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(content.toUtf8());
}

void TestClient::pointAt(quint16 port) {
    writeSettings(QStringLiteral("[Settings]\r\nIP=127.0.0.1\r\nPort=%1\r\n").arg(port));
}

Client& TestClient::start() {
    client_ =
        std::make_unique<Client>(dir_.path(), arguments_, ClientServices{dialogs, exit, clock}, dataFolder_);
    client_->Main();
    return *client_;
}

} // namespace corvel::test
