#pragma once

#include <QByteArray>

#include "server/status/StatusSnapshot.h"

// The status page in the game's look (dusk sky, wood frame, parchment), and the same as JSON.
namespace corvel::server {

QByteArray StatusHtml(const StatusSnapshot& snapshot);
QByteArray StatusJson(const StatusSnapshot& snapshot);

} // namespace corvel::server
