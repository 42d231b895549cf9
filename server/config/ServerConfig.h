#pragma once

#include <QString>
#include <optional>

#include "server/game/ServerOptions.h"

// The server's settings: built-in defaults, then its settings file, then its
// command line, each overriding the one before.
namespace corvel::server {

// Values given by one source; an unset value leaves the one below in force.
struct ConfigValues {
    std::optional<quint16> port;
    std::optional<QString> dataDir;
    std::optional<QString> worldDir;
    // Limits, paces and the status page (the keys of OptionKeys()); the settings file alone
    // sets them. Its folders are not used: see dataDir and worldDir.
    ServerOptions options;
};

struct ServerConfig {
    quint16 port = 0;
    QString dataDir;
    QString worldDir;
};

// A port number from 1 to 65535 written in decimal.
std::optional<quint16> ParsePort(const QString& text);

// Reads a settings file of "key = value" lines (keys port, data, world and those of
// OptionKeys(), which change `out.options`; blank lines and lines starting with # or ;
// are comments). A relative folder is taken from the file's own folder. Anything
// else - an unknown or repeated key, a bad value, a line without "=" - fails with
// `error` naming the file, the line and the key, and leaves `out` as it was.
bool ReadSettingsFile(const QString& path, ConfigValues& out, QString& error);

ServerConfig MergeConfig(const ServerConfig& defaults, const ConfigValues& file,
                         const ConfigValues& commandLine);

} // namespace corvel::server
