#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

// What the server counts about itself for its metrics: plain numbers the game
// loop bumps as it goes, read by the status page between two turns of that loop.
namespace corvel::server {

// Counts of durations in fixed buckets, as a Prometheus histogram shows them:
// `counts[i]` holds those not longer than `BOUNDS[i]` seconds (and not in a smaller one).
struct DurationHistogram {
    static constexpr std::array<double, 10> BOUNDS = {0.0005, 0.001, 0.0025, 0.005, 0.01,
                                                      0.025,  0.05,  0.1,    0.25,  1.0};
    std::array<std::uint64_t, BOUNDS.size() + 1> counts{}; // the last: longer than every bound
    double sumSeconds = 0;
    std::uint64_t count = 0;

    void observe(double seconds) {
        std::size_t i = 0;
        while (i < BOUNDS.size() && seconds > BOUNDS[i]) ++i;
        ++counts[i];
        sumSeconds += seconds;
        ++count;
    }
};

// Why a request or a connection was turned away.
enum class Refusal : std::size_t {
    ServerFull,     // every connection place taken
    AddressFull,    // the address holds its share of connections
    TooLong,        // a message over the wire's maximum size
    TooFast,        // beyond the connection's request rate
    UnknownRequest, // a name the server does not know
    NotNow,         // a request the connection's state does not allow (not logged in, not in the game)
    Count
};
std::string_view RefusalName(Refusal r);

struct ServerStats {
    std::uint64_t connectionsAccepted = 0;
    std::uint64_t requestsHandled = 0;
    std::array<std::uint64_t, static_cast<std::size_t>(Refusal::Count)> refused{};
    std::uint64_t bytesIn = 0;
    std::uint64_t bytesOut = 0;
    int passwordChecksWaiting = 0; // handed to the hashing threads, answer not yet delivered
    DurationHistogram tickSeconds;
    DurationHistogram saveSeconds;

    void refuse(Refusal r) { ++refused[static_cast<std::size_t>(r)]; }
};

} // namespace corvel::server
