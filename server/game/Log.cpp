/*
 * Defines the two logging categories that Log.h declares, with their dotted category names.
 */
#include "server/game/Log.h"

Q_LOGGING_CATEGORY(lcServer, "corvel.server")
Q_LOGGING_CATEGORY(lcGame, "corvel.server.game")
