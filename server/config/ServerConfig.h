#pragma once

#include <QString>
#include <optional>

// The server's settings: built-in defaults, then its settings file, then its
// command line, each overriding the one before.
namespace corvel::server {

// Values given by one source; an unset value leaves the one below in force.
struct ConfigValues {
    std::optional<quint16> port;
    std::optional<QString> dataDir;
    std::optional<QString> worldDir;
};

struct ServerConfig {
    quint16 port = 0;
    QString dataDir;
    QString worldDir;
};

// A port number from 1 to 65535 written in decimal.
std::optional<quint16> ParsePort(const QString& text);

// Reads a settings file of "key = value" lines (keys port, data, world;
// blank lines and lines starting with # or ; are comments). A relative folder
// is taken from the file's own folder. Anything else - an unknown or repeated
// key, a bad value, a line without "=" - fails with `error` naming the line.
bool ReadSettingsFile(const QString& path, ConfigValues& out, QString& error);

ServerConfig MergeConfig(const ServerConfig& defaults, const ConfigValues& file,
                         const ConfigValues& commandLine);

} // namespace corvel::server
