/*
 * Measures milliseconds of a monotonic clock counted from the first call, which itself reads near
 * zero.
 */
#include "model/Clock.h"

#include <chrono>

namespace corvel {

std::int64_t SteadyMs() {
    using std::chrono::steady_clock;
    static const steady_clock::time_point start = steady_clock::now();
    return std::chrono::duration_cast<std::chrono::milliseconds>(steady_clock::now() - start).count();
}

} // namespace corvel
