#pragma once

#include <QLoggingCategory>
#include <QString>

#include <string_view>

// The server's log categories: the front end (accounts, characters) and the game.
Q_DECLARE_LOGGING_CATEGORY(lcServer)
Q_DECLARE_LOGGING_CATEGORY(lcGame)

namespace corvel::server {

// A name or text of the game as a log line shows it.
inline QString Q(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace corvel::server
