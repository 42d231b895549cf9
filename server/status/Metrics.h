#pragma once

#include <QByteArray>

#include <cstdint>

#include "server/net/ServerStats.h"

// The server's numbers in the Prometheus text format (version 0.0.4).
namespace corvel::server {

struct MetricsInput {
    const ServerStats* stats = nullptr;
    int connections = 0;
    int playersInGame = 0;
    double uptimeSeconds = 0;
    std::int64_t databaseBytes = 0; // the SQLite file
    std::int64_t journalBytes = 0;  // its write-ahead log
    double cpuSeconds = 0;          // of the whole process, user and system
    std::int64_t residentBytes = 0;
};

QByteArray MetricsText(const MetricsInput& in);

// The process's processor time and resident memory, from the kernel.
double ProcessCpuSeconds();
std::int64_t ProcessResidentBytes();

} // namespace corvel::server
