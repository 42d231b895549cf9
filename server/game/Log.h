#pragma once

#include <QLoggingCategory>

// The server's log categories: the front end (accounts, characters) and the game.
Q_DECLARE_LOGGING_CATEGORY(lcServer)
Q_DECLARE_LOGGING_CATEGORY(lcGame)
