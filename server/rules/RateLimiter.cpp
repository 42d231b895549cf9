/*
 * Token-bucket refill and spending for one connection's requests.
 */
#include "server/rules/RateLimiter.h"

#include <algorithm>

namespace corvel::server {

bool RateLimiter::take(std::int64_t now) {
    // The refill is proportional to the elapsed milliseconds and capped at burst, and the very
    // first call only sets the baseline. Example: at 5 per second, 200 ms idle adds 1 token.
    if (last_ >= 0 && now > last_)
        tokens_ = std::min(burst_, tokens_ + static_cast<double>(now - last_) * rate_ / 1000.0);
    // An earlier timestamp never moves the baseline back, so clock jitter cannot grant extra
    // tokens later.
    if (now > last_) last_ = now;
    if (tokens_ < 1.0) return false;
    tokens_ -= 1.0;
    return true;
}

} // namespace corvel::server
