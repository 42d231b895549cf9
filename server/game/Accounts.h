#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>

#include "server/game/ServerContext.h"
#include "server/rules/Backoff.h"
#include "server/rules/RateLimiter.h"

namespace corvel::server {

// New accounts, logins and account deletion. Passwords are checked and hashed
// on the password pool; one connection at a time may use an account. Wrong
// passwords slow further tries down per account name and per address, before
// any hashing, as does a burst of checks running at once; new accounts are
// limited per connection and per address.
class Accounts : public Feature {
public:
    explicit Accounts(ServerContext& ctx);
    void connectionClosing(Session& s) override;

private:
    void onNewAccount(Session& s, const MessageFields& f);
    void onDelAccount(Session& s, const MessageFields& f);
    void onLogin(Session& s, const MessageFields& f);
    void logOut(Session& s);
    // Checks the account name and password of fields 1 and 2 on the pool; a
    // wrong pair is refused (and counted), a right one goes on to `verified`.
    void checkPassword(Session& s, const MessageFields& f,
                       std::function<void(Session&, const AccountRow&)> verified);

    // Counts a password check of `s` for the account name; false (nothing counted) when the
    // address or the name has as many running as it may.
    bool startCheck(const Session& s, const std::string& nameKey);
    void endCheck(const std::string& address, const std::string& nameKey);

    // Whether `s` may make a new account now; counts it when it may.
    bool takeAccountCreation(Session& s);
    void forgetOldAttempts();

    struct Creations {
        RateLimiter limit;
        std::int64_t lastMs;
    };

    ServerContext& ctx_;
    Backoff::Policy accountPolicy_; // wrong passwords per account name, counted in the account store
    Backoff addressFailures_;
    std::unordered_map<std::string, int> checksByAddress_; // password checks running
    std::unordered_map<std::string, Creations> creations_; // by address
    std::string dummyHash_; // verified against for unknown accounts, so both cases cost the same
};

} // namespace corvel::server
