#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

namespace corvel::server {

// Failed attempts slow the next ones down, per key (an account name, an address): the first
// `freeFailures` cost nothing; after them the next try waits one second, and every further
// failure doubles the wait, up to `maxWaitMs`. A key without a failure for `forgetMs` starts afresh.
class Backoff {
public:
    struct Policy {
        int freeFailures;
        std::int64_t maxWaitMs;
        std::int64_t forgetMs;
    };
    explicit Backoff(Policy policy) : policy_(policy) {}

    // Milliseconds before the key may try again; 0 when it may now.
    std::int64_t waitMs(const std::string& key, std::int64_t now) const;
    // The same for a key whose count is kept elsewhere.
    static std::int64_t WaitMs(const Policy& policy, int failures, std::int64_t lastMs, std::int64_t now);
    void failed(const std::string& key, std::int64_t now);
    void succeeded(const std::string& key) { entries_.erase(key); }
    // Drops the keys whose failures are forgotten, so guessed names cannot fill memory.
    void forgetOld(std::int64_t now);
    std::size_t size() const { return entries_.size(); }

private:
    struct Entry {
        int failures = 0;
        std::int64_t lastMs = 0;
    };
    Policy policy_;
    std::unordered_map<std::string, Entry> entries_;
};

} // namespace corvel::server
