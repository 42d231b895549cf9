#pragma once

#include <QString>

#include <functional>
#include <vector>

#include "server/game/ServerOptions.h"

// The keys of the settings file that set a field of ServerOptions: one table,
// read by the settings file reader and checked against the packaged file.
namespace corvel::server {

struct OptionKey {
    QString name;
    // Stores `text` into `options`; returns why it cannot (empty when it could).
    std::function<QString(const QString& text, ServerOptions& options)> set;
    // The value as the settings file writes it.
    std::function<QString(const ServerOptions& options)> show;
};

// Every key, in the order the packaged settings file lists them.
const std::vector<OptionKey>& OptionKeys();
const OptionKey* FindOptionKey(const QString& name);

// "PORT" or "ADDRESS:PORT" (an IPv6 address in brackets), or "off"; a port alone
// listens on 127.0.0.1. Returns why `text` is not one, empty when it is.
QString ParseStatusPage(const QString& text, QHostAddress& address, quint16& port);

} // namespace corvel::server
