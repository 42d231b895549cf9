#pragma once

#include <QElapsedTimer>

#include "model/Clock.h"

namespace corvel {

// The real monotonic clock.
class QtClock final : public Clock {
public:
    QtClock() { timer_.start(); }
    // Starts at one second so that a stored tick of 0 always means "never".
    std::int64_t NowMs() const override { return timer_.elapsed() + 1000; }

private:
    QElapsedTimer timer_;
};

} // namespace corvel
