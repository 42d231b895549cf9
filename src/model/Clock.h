#pragma once

#include <cstdint>

namespace corvel {

// Monotonic milliseconds. 64 bits: never wraps in the life of a process, so
// "start + interval < now" comparisons stay exact.
class Clock {
public:
    virtual ~Clock() = default;
    virtual std::int64_t NowMs() const = 0;
};

// Milliseconds of a monotonic clock since this process first asked.
std::int64_t SteadyMs();

// A clock a test sets by hand.
class ManualClock final : public Clock {
public:
    std::int64_t NowMs() const override { return now_; }
    void set(std::int64_t ms) { now_ = ms; }
    void advance(std::int64_t ms) { now_ += ms; }

private:
    std::int64_t now_ = 1000;
};

} // namespace corvel
