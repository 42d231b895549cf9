/*
 * Works out how long a key must wait after failures and counts those failures, forgetting keys
 * whose last failure is older than the policy allows.
 */
#include "server/rules/Backoff.h"

#include <algorithm>

namespace corvel::server {

std::int64_t Backoff::waitMs(const std::string& key, std::int64_t now) const {
    const auto it = entries_.find(key);
    if (it == entries_.end()) return 0;
    return WaitMs(policy_, it->second.failures, it->second.lastMs, now);
}

std::int64_t Backoff::WaitMs(const Policy& policy, int failures, std::int64_t lastMs, std::int64_t now) {
    if (now - lastMs >= policy.forgetMs || failures < policy.freeFailures) return 0;
    const int over = failures - policy.freeFailures + 1;
    const std::int64_t wait =
        over > 20 ? policy.maxWaitMs : std::min(policy.maxWaitMs, std::int64_t{1000} << (over - 1));
    return std::max<std::int64_t>(0, lastMs + wait - now);
}

void Backoff::failed(const std::string& key, std::int64_t now) {
    Entry& e = entries_[key];
    if (e.failures > 0 && now - e.lastMs >= policy_.forgetMs) e.failures = 0;
    ++e.failures;
    e.lastMs = now;
}

void Backoff::forgetOld(std::int64_t now) {
    std::erase_if(entries_, [&](const auto& kv) { return now - kv.second.lastMs >= policy_.forgetMs; });
}

} // namespace corvel::server
