/*
 * Builds a Client over a temporary program folder, with test-owned dialog, exit and clock
 * services. Settings and sheets must be written there before start() so the client sees them.
 */
#include "tests/support/TestClient.h"

#include <QFile>
#include <QImage>

#include "handlers/MessageGroups.h"

namespace corvel::test {

TestClient::TestClient(QStringList arguments) : arguments_(std::move(arguments)) {}
TestClient::~TestClient() = default;

// Replaces any existing Data.ini with the given text, encoded as UTF-8.
void TestClient::writeSettings(const QString& content) {
    QFile file(dir_.filePath(QStringLiteral("Data.ini")));
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(content.toUtf8());
}

void TestClient::pointAt(quint16 port) {
    writeSettings(QStringLiteral("[Settings]\r\nIP=127.0.0.1\r\nPort=%1\r\n").arg(port));
}

void TestClient::writeSheets() {
    // Colours far from black, so a frame is easy to tell from an empty one.
    QImage tiles(224, 224, QImage::Format_RGB32);
    tiles.fill(QColor(90, 120, 60));
    tiles.save(path(QStringLiteral("tiles.bmp")), "BMP");
    QImage sprites(384, 128, QImage::Format_RGB32);
    sprites.fill(QColor(200, 50, 50));
    sprites.save(path(QStringLiteral("sprites.bmp")), "BMP");
    QImage items(32, 256, QImage::Format_RGB32);
    items.fill(QColor(220, 200, 40));
    items.save(path(QStringLiteral("items.bmp")), "BMP");
}

Client& TestClient::start() {
    client_ =
        std::make_unique<Client>(dir_.path(), arguments_, ClientServices{dialogs, exit, clock}, dataFolder_);
    // Handlers are registered before Main, so messages arriving during startup are already
    // dispatched.
    RegisterAllMessages(*client_);
    client_->Main();
    return *client_;
}

} // namespace corvel::test
