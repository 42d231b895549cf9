/*
 * Renders server counters, gauges and duration histograms as Prometheus text exposition, and reads
 * the process's CPU time and resident memory. The local Writer accumulates output lines, and
 * MetricsText feeds it from a MetricsInput that combines live figures with the ServerStats it
 * points to. The two process readers are separate helpers whose results reach MetricsText through
 * MetricsInput fields.
 */
#include "server/status/Metrics.h"

#include <QFile>

#include <sys/resource.h>
#include <unistd.h>

#include <string>

namespace corvel::server {

namespace {

class Writer {
public:
    // Each family gets one HELP and TYPE header. Labelled series written afterwards with value
    // belong to that family.
    void head(const char* name, const char* type, const char* help) {
        text_ += std::string("# HELP ") + name + ' ' + help + "\n# TYPE " + name + ' ' + type + '\n';
    }
    void value(const std::string& name, double v) { text_ += name + ' ' + Number(v) + '\n'; }
    void metric(const char* name, const char* type, const char* help, double v) {
        head(name, type, help);
        value(name, v);
    }
    // Bucket counts are stored per range, but Prometheus buckets are cumulative, so they are
    // summed as they are written. The +Inf bucket equals the total count.
    void histogram(const char* name, const char* help, const DurationHistogram& h) {
        head(name, "histogram", help);
        std::uint64_t below = 0;
        for (std::size_t i = 0; i < DurationHistogram::BOUNDS.size(); ++i) {
            // Example: per-range counts 3, 2, 1 are written as 3, 5, 6.
            below += h.counts[i];
            value(std::string(name) + "_bucket{le=\"" + Number(DurationHistogram::BOUNDS[i]) + "\"}",
                  static_cast<double>(below));
        }
        value(std::string(name) + "_bucket{le=\"+Inf\"}", static_cast<double>(h.count));
        // The sum is reported in seconds, matching the metric's unit.
        value(std::string(name) + "_sum", h.sumSeconds);
        value(std::string(name) + "_count", static_cast<double>(h.count));
    }
    QByteArray text() const { return QByteArray::fromStdString(text_); }

private:
    // Twelve significant digits in %g style keep whole counts exact up to that size and avoid
    // trailing zeros.
    static std::string Number(double v) { return QByteArray::number(v, 'g', 12).toStdString(); }
    std::string text_;
};

} // namespace

QByteArray MetricsText(const MetricsInput& in) {
    // in.stats must not be null; it is dereferenced without a check.
    const ServerStats& s = *in.stats;
    Writer w;
    w.metric("corvel_connections", "gauge", "Open connections.", in.connections);
    w.metric("corvel_connections_accepted_total", "counter", "Connections accepted since the start.",
             static_cast<double>(s.connectionsAccepted));
    w.metric("corvel_players_in_game", "gauge", "Players in the game.", in.playersInGame);
    w.metric("corvel_requests_handled_total", "counter", "Requests handled.",
             static_cast<double>(s.requestsHandled));
    w.head("corvel_requests_refused_total", "counter", "Requests and connections turned away, by reason.");
    // Labels come from the array index cast to Refusal, so the order of refused must follow that
    // enum.
    for (std::size_t r = 0; r < s.refused.size(); ++r)
        w.value("corvel_requests_refused_total{reason=\"" +
                    std::string(RefusalName(static_cast<Refusal>(r))) + "\"}",
                static_cast<double>(s.refused[r]));
    w.metric("corvel_received_bytes_total", "counter", "Bytes received from clients.",
             static_cast<double>(s.bytesIn));
    w.metric("corvel_sent_bytes_total", "counter", "Bytes sent to clients.", static_cast<double>(s.bytesOut));
    w.histogram("corvel_tick_duration_seconds", "Time one server tick took.", s.tickSeconds);
    w.histogram("corvel_save_duration_seconds", "Time one autosave of the players in the game took.",
                s.saveSeconds);
    w.metric("corvel_password_checks_waiting", "gauge",
             "Password checks handed to the hashing threads, not yet answered.", s.passwordChecksWaiting);
    // One header is shared by the main database and WAL series, which differ only by their file
    // label.
    w.head("corvel_database_bytes", "gauge", "Size of the SQLite database and of its write-ahead log.");
    w.value("corvel_database_bytes{file=\"main\"}", static_cast<double>(in.databaseBytes));
    w.value("corvel_database_bytes{file=\"wal\"}", static_cast<double>(in.journalBytes));
    w.metric("corvel_uptime_seconds", "gauge", "Time since the server started.", in.uptimeSeconds);
    w.metric("process_cpu_seconds_total", "counter", "Processor time of the process, user and system.",
             in.cpuSeconds);
    w.metric("process_resident_memory_bytes", "gauge", "Resident memory of the process.",
             static_cast<double>(in.residentBytes));
    return w.text();
}

double ProcessCpuSeconds() {
    rusage usage{};
    // If the call fails, the result is 0 rather than an error.
    if (getrusage(RUSAGE_SELF, &usage) != 0) return 0;
    // tv_usec is in microseconds, so dividing by 1e6 turns it into a fraction of a second.
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

std::int64_t ProcessResidentBytes() {
    // The second number of statm: resident pages.
    QFile statm(QStringLiteral("/proc/self/statm"));
    // A missing or unreadable /proc yields 0.
    if (!statm.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    if (fields.size() < 2) return 0;
    // Resident pages are multiplied by the system page size. Example: 2500 pages of 4096 bytes
    // gives 10,240,000 bytes.
    return fields[1].toLongLong() * sysconf(_SC_PAGESIZE);
}

} // namespace corvel::server
