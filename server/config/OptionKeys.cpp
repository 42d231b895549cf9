/*
 * Builds, once, the table of settings-file keys that write ServerOptions fields. Each key pairs a
 * `set` lambda, which checks text and stores it through a pointer-to-member, with a `show` lambda,
 * which renders the stored value back in settings-file form. Two factories cover whole and
 * fractional numbers with inclusive ranges. The store kind, the PostgreSQL text fields, the
 * password file path, the world name and the status page get their own lambdas. OptionKeys keeps
 * the vector in a function-local static, and FindOptionKey searches it by exact name.
 */
#include "server/config/OptionKeys.h"

#include <QStringList>

#include <limits>

namespace corvel::server {

namespace {

// A whole number within [low, high], written in decimal.
template <typename Field>
OptionKey WholeKey(const char* name, Field ServerOptions::*field, long long low, long long high) {
    OptionKey key;
    key.name = QString::fromLatin1(name);
    key.set = [field, low, high](const QString& text, ServerOptions& options) -> QString {
        bool ok = false;
        // Base 10 only, and trailing text makes `ok` false, so "0x10" and "10s" are refused rather
        // than partly read.
        const long long value = text.toLongLong(&ok, 10);
        // The range is inclusive at both ends: for tick_ms (10 to 1000), "10" and "1000" are
        // stored and "9" is refused.
        if (!ok || value < low || value > high)
            return QStringLiteral("must be a whole number from %1 to %2, not \"%3\"")
                .arg(low)
                .arg(high)
                .arg(text);
        // The range was checked before the cast, so the value reaches Field unchanged as long as
        // Field can hold every number in [low, high].
        options.*field = static_cast<Field>(value);
        return {};
    };
    // QString::number writes plain decimal, the same form the parser above reads back.
    key.show = [field](const ServerOptions& options) { return QString::number(options.*field); };
    return key;
}

// A number within [low, high], with a fraction if wanted ("2.5").
OptionKey NumberKey(const char* name, double ServerOptions::*field, double low, double high) {
    OptionKey key;
    key.name = QString::fromLatin1(name);
    key.set = [field, low, high](const QString& text, ServerOptions& options) -> QString {
        bool ok = false;
        const double value = text.toDouble(&ok);
        // Example: request_burst has a range of 1 to 100000, so "2.5" is stored and "0.5" is
        // refused.
        if (!ok || !(value >= low && value <= high)) // NaN fails both
            return QStringLiteral("must be a number from %1 to %2, not \"%3\"").arg(low).arg(high).arg(text);
        options.*field = value;
        return {};
    };
    // For a double, QString::number defaults to six significant digits, so a stored value with
    // more digits is shown rounded.
    key.show = [field](const ServerOptions& options) { return QString::number(options.*field); };
    return key;
}

std::vector<OptionKey> BuildKeys() {
    // Seconds in one day (86400); the second-based limits below are written in multiples of it,
    // e.g. game_idle_seconds up to 7 * kDay = 604800.
    constexpr long long kDay = 24 * 60 * 60;
    // The order here, followed by the keys pushed below, is the order OptionKeys() returns. Only
    // the two accounts_per_* keys accept 0.
    std::vector<OptionKey> keys = {
        WholeKey("max_connections", &ServerOptions::maxConnections, 1, 10000),
        WholeKey("connections_per_address", &ServerOptions::maxConnectionsPerAddress, 1, 10000),
        NumberKey("request_burst", &ServerOptions::rateBurst, 1, 100000),
        NumberKey("requests_per_second", &ServerOptions::ratePerSecond, 1, 100000),
        WholeKey("send_backlog_bytes", &ServerOptions::maxSendBacklog, 64 * 1024, 1024LL * 1024 * 1024),
        WholeKey("idle_seconds", &ServerOptions::idleSeconds, 10, kDay),
        WholeKey("game_idle_seconds", &ServerOptions::gameIdleSeconds, 60, 7 * kDay),
        WholeKey("password_threads", &ServerOptions::passwordThreads, 1, 64),
        WholeKey("wrong_passwords_per_connection", &ServerOptions::maxFailedLogins, 1, 1000),
        WholeKey("free_login_failures_per_account", &ServerOptions::freeLoginFailuresPerAccount, 1, 1000),
        WholeKey("free_login_failures_per_address", &ServerOptions::freeLoginFailuresPerAddress, 1, 1000),
        WholeKey("longest_login_wait_seconds", &ServerOptions::maxLoginWaitSeconds, 1, kDay),
        WholeKey("login_failure_memory_seconds", &ServerOptions::loginFailureMemorySeconds, 1, 7 * kDay),
        WholeKey("password_checks_per_address", &ServerOptions::passwordChecksPerAddress, 1, 64),
        WholeKey("password_checks_per_account", &ServerOptions::passwordChecksPerAccount, 1, 64),
        WholeKey("accounts_per_connection", &ServerOptions::accountsPerConnection, 0, 100),
        WholeKey("accounts_per_address_per_hour", &ServerOptions::accountsPerAddressPerHour, 0, 10000),
        WholeKey("tick_ms", &ServerOptions::tickMs, 10, 1000),
        WholeKey("autosave_seconds", &ServerOptions::autosaveSeconds, 1, 3600),
        WholeKey("door_open_ms", &ServerOptions::doorOpenMs, 1000, 3600 * 1000),
        WholeKey("item_respawn_seconds", &ServerOptions::itemRespawnSeconds, 1, kDay),
        WholeKey("dropped_item_seconds", &ServerOptions::droppedItemSeconds, 1, kDay),
        WholeKey("drops_per_player", &ServerOptions::mapDropsPerPlayer, 1, 20),
        WholeKey("map_change_grace_ms", &ServerOptions::mapChangeGraceMs, 0, 60000),
    };
    keys.push_back(WholeKey("postgresql_port", &ServerOptions::postgresqlPort, 1, 65535));
    // Only the exact lowercase words are accepted; `show` writes every kind other than Postgresql
    // as "sqlite".
    OptionKey store;
    store.name = QStringLiteral("account_store");
    store.set = [](const QString& text, ServerOptions& options) -> QString {
        if (text == QLatin1String("sqlite"))
            options.accountStore = ServerOptions::AccountStoreKind::Sqlite;
        else if (text == QLatin1String("postgresql"))
            options.accountStore = ServerOptions::AccountStoreKind::Postgresql;
        else
            return QStringLiteral("must be sqlite or postgresql, not \"%1\"").arg(text);
        return {};
    };
    store.show = [](const ServerOptions& options) {
        return options.accountStore == ServerOptions::AccountStoreKind::Postgresql
                   ? QStringLiteral("postgresql")
                   : QStringLiteral("sqlite");
    };
    keys.push_back(store);
    // The three text keys share one pair of lambdas, each capturing its own field pointer by
    // value.
    for (const auto& entry : {std::pair{"postgresql_host", &ServerOptions::postgresqlHost},
                              std::pair{"postgresql_database", &ServerOptions::postgresqlDatabase},
                              std::pair{"postgresql_user", &ServerOptions::postgresqlUser}}) {
        // A named copy, not a structured binding: lambdas may not capture those in every compiler we build
        // with.
        const auto field = entry.second;
        OptionKey text;
        text.name = QString::fromLatin1(entry.first);
        text.set = [field](const QString& value, ServerOptions& options) -> QString {
            // The length is counted in QString (UTF-16) units; an empty value is refused, so the
            // file cannot blank these fields.
            if (value.isEmpty() || value.size() > 200) return QStringLiteral("must be 1 to 200 characters");
            options.*field = value;
            return {};
        };
        text.show = [field](const ServerOptions& options) { return options.*field; };
        keys.push_back(text);
    }
    // Only where the password is, never the password: the settings file may be shown or shared.
    OptionKey password;
    password.name = QStringLiteral("postgresql_password_file");
    // "none" clears the field, and `show` turns an empty field back into "none", so the two
    // round-trip. Any other value must begin with '/', so a relative path is refused here, unlike
    // the data and world folders. Only that first character is checked.
    password.set = [](const QString& value, ServerOptions& options) -> QString {
        if (value == QLatin1String("none")) {
            options.postgresqlPasswordFile.clear();
            return {};
        }
        if (!value.startsWith(QLatin1Char('/')))
            return QStringLiteral("must be none or a full path, not \"%1\"").arg(value);
        options.postgresqlPasswordFile = value;
        return {};
    };
    password.show = [](const ServerOptions& options) {
        return options.postgresqlPasswordFile.isEmpty() ? QStringLiteral("none")
                                                        : options.postgresqlPasswordFile;
    };
    keys.push_back(password);
    OptionKey name;
    name.name = QStringLiteral("world_name");
    name.set = [](const QString& text, ServerOptions& options) -> QString {
        // Same rule as the text keys above, with a 60-unit limit.
        if (text.isEmpty() || text.size() > 60) return QStringLiteral("must be 1 to 60 characters");
        options.worldName = text;
        return {};
    };
    name.show = [](const ServerOptions& options) { return options.worldName; };
    keys.push_back(name);
    OptionKey status;
    status.name = QStringLiteral("status_page");
    // Writes straight into both status fields through ParseStatusPage, which leaves them untouched
    // when it refuses the text.
    status.set = [](const QString& text, ServerOptions& options) {
        return ParseStatusPage(text, options.statusAddress, options.statusPort);
    };
    status.show = [](const ServerOptions& options) {
        // Port 0 is what ParseStatusPage stores for "off".
        if (options.statusPort == 0) return QStringLiteral("off");
        // Brackets an IPv6 address so the output parses again: ::1 on port 9700 is shown as
        // "[::1]:9700".
        const QString host = options.statusAddress.protocol() == QAbstractSocket::IPv6Protocol
                                 ? QStringLiteral("[%1]").arg(options.statusAddress.toString())
                                 : options.statusAddress.toString();
        return QStringLiteral("%1:%2").arg(host).arg(options.statusPort);
    };
    keys.push_back(status);
    return keys;
}

} // namespace

const std::vector<OptionKey>& OptionKeys() {
    // Built on the first call and never changed afterwards, so the pointers FindOptionKey returns
    // stay valid for the rest of the program.
    static const std::vector<OptionKey> keys = BuildKeys();
    return keys;
}

const OptionKey* FindOptionKey(const QString& name) {
    // A linear, case-sensitive scan; nullptr means no such key, which ReadSettingsFile reports as
    // an unknown key.
    for (const OptionKey& key : OptionKeys())
        if (key.name == name) return &key;
    return nullptr;
}

QString ParseStatusPage(const QString& text, QHostAddress& address, quint16& port) {
    // The same message is returned for every form of rejection, quoting the text as given.
    const QString wanted =
        QStringLiteral(
            "must be off, a port, or an address and port such as 127.0.0.1:9700 or [::1]:9700, not \"%1\"")
            .arg(text);
    // "off" resets the address to the IPv4 loopback and marks the page off with port 0.
    if (text == QLatin1String("off")) {
        address = QHostAddress(QHostAddress::LocalHost);
        port = 0;
        return {};
    }
    QString host = QStringLiteral("127.0.0.1");
    QString portText = text;
    // The last colon separates the port, so an IPv6 host keeps its inner colons. "[::1]:9700"
    // gives host "[::1]", which is unbracketed to "::1", while "::1:9700" leaves colons in an
    // unbracketed host and is refused.
    const qsizetype colon = text.lastIndexOf(QLatin1Char(':'));
    if (colon >= 0) {
        host = text.left(colon);
        portText = text.mid(colon + 1);
        if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']')))
            host = host.mid(1, host.size() - 2);
        else if (host.contains(QLatin1Char(':')))
            return wanted; // an IPv6 address needs its brackets
    }
    bool ok = false;
    const uint number = portText.toUInt(&ok, 10);
    QHostAddress parsed;
    // setAddress takes only an IP address literal, not a host name. A text like ":9700" leaves an
    // empty host and is refused. Nothing is written until every check has passed.
    if (!ok || number < 1 || number > 65535 || host.isEmpty() || !parsed.setAddress(host)) return wanted;
    address = parsed;
    port = static_cast<quint16>(number);
    return {};
}

} // namespace corvel::server
