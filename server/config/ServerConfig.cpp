/*
 * Reads the settings file and layers the server's sources. ReadSettingsFile parses line by line
 * into a local ConfigValues seeded with out.options. It handles port, data and world itself,
 * passes every other key to the OptionKeys table, and copies into `out` only after the last line
 * passes, so any error leaves `out` untouched. MergeConfig applies the file's set values, and then
 * the command line's, over the defaults.
 */
#include "server/config/ServerConfig.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringList>

#include "server/config/OptionKeys.h"

namespace corvel::server {

namespace {
const QString kPortKey = QStringLiteral("port");
const QString kDataKey = QStringLiteral("data");
const QString kWorldKey = QStringLiteral("world");
// Far above any sensible settings file; a bigger file is refused unread.
constexpr qint64 kLargestSettingsFile = 64 * 1024;

// Runs on the trimmed line. A # after a value is not a comment: "port = 7000 # main" fails as a
// bad port.
bool IsComment(const QString& line) {
    return line.isEmpty() || line.startsWith(QLatin1Char('#')) || line.startsWith(QLatin1Char(';'));
}
} // namespace

std::optional<quint16> ParsePort(const QString& text) {
    bool ok = false;
    // Base 10 after trimming; "0" and "65536" are refused.
    const uint port = text.trimmed().toUInt(&ok, 10);
    if (!ok || port < 1 || port > 65535) return std::nullopt;
    return static_cast<quint16>(port);
}

bool ReadSettingsFile(const QString& path, ConfigValues& out, QString& error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("cannot read the settings file %1: %2").arg(path, file.errorString());
        return false;
    }
    // The size is checked after opening and before reading, so an oversized file is never loaded.
    if (file.size() > kLargestSettingsFile) {
        error = QStringLiteral("%1: too large for a settings file").arg(path);
        return false;
    }
    // Relative data and world folders resolve against this absolute folder of the file, not
    // against the working directory.
    const QDir base = QFileInfo(path).absoluteDir();
    QString text = QString::fromUtf8(file.readAll());
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1); // written by an editor that marks UTF-8
    // Split on '\n' alone; the trim below also removes the '\r' of CRLF line endings.
    const QStringList lines = text.split(QLatin1Char('\n'));
    ConfigValues values;
    // Options the file does not name keep the values `out` already had.
    values.options = out.options;
    // Only OptionKeys keys are tracked here; port, data and world detect repeats through their own
    // optionals.
    QSet<QString> seen;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (IsComment(line)) continue;
        const auto fail = [&](const QString& what) {
            error = QStringLiteral("%1:%2: %3").arg(path).arg(i + 1).arg(what);
            return false;
        };
        // The first '=' splits the line, so a value may itself contain '='.
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals < 0) return fail(QStringLiteral("expected key = value, found \"%1\"").arg(line));
        const QString key = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1).trimmed();
        if (key == kPortKey) {
            if (values.port) return fail(QStringLiteral("port is set twice"));
            values.port = ParsePort(value);
            if (!values.port)
                return fail(QStringLiteral("port must be a number from 1 to 65535, not \"%1\"").arg(value));
        } else if (key == kDataKey || key == kWorldKey) {
            std::optional<QString>& folder = key == kDataKey ? values.dataDir : values.worldDir;
            if (folder) return fail(QStringLiteral("%1 is set twice").arg(key));
            if (value.isEmpty()) return fail(QStringLiteral("%1 needs a folder").arg(key));
            // An absolute value stays absolute. For a file at /etc/corvel/server.conf, "data =
            // ../saves" becomes /etc/saves.
            folder = QDir::cleanPath(base.filePath(value));
        } else if (const OptionKey* option = FindOptionKey(key)) {
            if (seen.contains(key)) return fail(QStringLiteral("%1 is set twice").arg(key));
            seen.insert(key);
            const QString wrong = option->set(value, values.options);
            if (!wrong.isEmpty()) return fail(QStringLiteral("%1 %2").arg(key, wrong));
        } else {
            return fail(QStringLiteral("unknown key \"%1\"").arg(key));
        }
    }
    out = values;
    return true;
}

ServerConfig MergeConfig(const ServerConfig& defaults, const ConfigValues& file,
                         const ConfigValues& commandLine) {
    ServerConfig config = defaults;
    // The command line comes second, so it wins wherever both set a value; `options` is not merged
    // here.
    for (const ConfigValues* source : {&file, &commandLine}) {
        if (source->port) config.port = *source->port;
        if (source->dataDir) config.dataDir = *source->dataDir;
        if (source->worldDir) config.worldDir = *source->worldDir;
    }
    return config;
}

} // namespace corvel::server
