#pragma once

#include <cstdint>

namespace corvel::server {

// Request rate cap per connection: a bucket of `burst` requests refilled at `perSecond`.
class RateLimiter {
public:
    RateLimiter(double burst, double perSecond) : burst_(burst), rate_(perSecond), tokens_(burst) {}
    bool take(std::int64_t now);

private:
    double burst_, rate_, tokens_;
    std::int64_t last_ = -1;
};

} // namespace corvel::server
