/*
 * Handles the front-end messages that create accounts, delete them and log in, registered in the
 * constructor along with a once-a-minute purge of old records. Hashing and verification go through
 * ctx_.runPasswordJob: one lambda works on its own copy of the password, and a second receives the
 * result on the session. Login throttling combines per-name failures kept in the shared account
 * store, a per-address back-off held here, and counts of checks running per address and per name.
 * A login is held in session.accountId and in a store claim that logOut releases.
 */
#include "server/game/Accounts.h"

#include <QString>

#include <algorithm>
#include <memory>

#include <sodium.h>

#include "model/FixedText.h"
#include "server/game/Characters.h"
#include "server/game/Log.h"
#include "server/rules/Names.h"
#include "server/storage/Passwords.h"

namespace corvel::server {

namespace {

// Wipes a password copy once it is no longer needed.
void Wipe(std::string& secret) {
    // Overwrites the bytes before clearing them, since clear() alone would leave them in the
    // buffer.
    if (!secret.empty()) sodium_memzero(secret.data(), secret.size());
    secret.clear();
}

constexpr std::string_view kBannedText = "This account is banned from the game.";
constexpr std::string_view kUnreachableText = "The server cannot reach its account store; try again soon.";

// Fields 3 to 5 must read "1", "0", "0", the version named in the refusal below.
bool VersionMatches(const MessageFields& f) {
    return f[3] == "1" && f[4] == "0" && f[5] == "0";
}

constexpr std::int64_t kHourMs = 3600 * 1000;

} // namespace

// Both back-off policies take the same wait cap and memory time from the options, converted from
// seconds to ms; only their free failure counts differ.
Accounts::Accounts(ServerContext& ctx)
    : ctx_(ctx), accountPolicy_({ctx.options().freeLoginFailuresPerAccount,
                                 std::int64_t{ctx.options().maxLoginWaitSeconds} * 1000,
                                 std::int64_t{ctx.options().loginFailureMemorySeconds} * 1000}),
      addressFailures_({ctx.options().freeLoginFailuresPerAddress,
                        std::int64_t{ctx.options().maxLoginWaitSeconds} * 1000,
                        std::int64_t{ctx.options().loginFailureMemorySeconds} * 1000}) {
    // Made once, at the configured cost, so that unknown names are verified against a hash of the
    // same cost as real ones.
    dummyHash_ = HashPassword("not a password", ctx.options().hashCost);
    ctx.every(60'000, [this] { forgetOldAttempts(); });
    ctx.on("newaccount", When::FrontEnd, [this](Session& s, const MessageFields& f) { onNewAccount(s, f); });
    ctx.on("delaccount", When::FrontEnd, [this](Session& s, const MessageFields& f) { onDelAccount(s, f); });
    ctx.on("login", When::FrontEnd, [this](Session& s, const MessageFields& f) { onLogin(s, f); });
}

void Accounts::connectionClosing(Session& s) {
    logOut(s);
}

void Accounts::forgetOldAttempts() {
    const std::int64_t now = ctx_.now();
    // The store's records are timed by ctx_.wallMs(), and the address records held here by
    // ctx_.now().
    ctx_.accountStore().forgetLoginFailures(ctx_.wallMs(), accountPolicy_.forgetMs);
    addressFailures_.forgetOld(now);
    // Drops an address's creation record after an hour without requests; a later request starts a
    // new limiter.
    std::erase_if(creations_, [now](const auto& kv) { return now - kv.second.lastMs >= kHourMs; });
}

bool Accounts::takeAccountCreation(Session& s) {
    const ServerOptions& o = ctx_.options();
    // The per-connection cap is checked first; with accounts_per_connection at 0, every request is
    // refused.
    if (s.accountsCreated >= o.accountsPerConnection) return false;
    const std::int64_t now = ctx_.now();
    const double perHour = o.accountsPerAddressPerHour;
    // try_emplace builds a limiter from perHour and perHour / 3600.0 only on an address's first
    // request. lastMs is refreshed even when the request is then refused.
    auto [it, fresh] =
        creations_.try_emplace(s.address, Creations{RateLimiter(perHour, perHour / 3600.0), now});
    it->second.lastMs = now;
    if (!it->second.limit.take(now)) return false;
    // Counted only once both limits have allowed the creation.
    ++s.accountsCreated;
    return true;
}

void Accounts::onNewAccount(Session& s, const MessageFields& f) {
    const std::string name = f.text(1);
    std::string password = f.text(2);
    if (auto problem = NameProblem(name, "account")) return ctx_.sendAlert(s, *problem);
    if (auto problem = PasswordProblem(password)) return ctx_.sendAlert(s, *problem);
    AccountStore& store = ctx_.accountStore();
    const bool taken = store.findAccount(name).has_value();
    // Unreachable is checked before `taken`, because a failed lookup says nothing about the name.
    if (store.unreachable()) return ctx_.sendAlert(s, kUnreachableText);
    if (taken) return ctx_.sendAlert(s, "Sorry, that account name is already taken!");
    // The taken-name check comes first, so a taken name never uses up a creation allowance.
    if (!takeAccountCreation(s)) {
        Wipe(password);
        qCInfo(lcServer) << "Account creation refused: too many from one connection or address";
        return ctx_.sendAlert(s, "You cannot create more accounts now, please try again later.");
    }
    // Shared so that the hash written by the job is the one the completion lambda reads.
    auto hash = std::make_shared<std::string>();
    ctx_.runPasswordJob(
        s,
        [hash, password, cost = ctx_.options().hashCost]() mutable {
            *hash = HashPassword(password, cost);
            Wipe(password);
            return !hash->empty();
        },
        [this, hash, name](Session& session, bool ok) {
            if (!ok)
                return ctx_.sendAlert(session, "The server could not create your account, please try again.");
            AccountStore& accounts = ctx_.accountStore();
            // The name can be taken while hashing runs, so creation may still fail; unreachable
            // tells the two causes apart.
            if (!accounts.createAccount(name, *hash))
                return ctx_.sendAlert(session, accounts.unreachable()
                                                   ? kUnreachableText
                                                   : "Sorry, that account name is already taken!");
            qCInfo(lcServer) << "Account created:" << QString::fromStdString(name);
            ctx_.sendAlert(session, "Your account has been created!");
        });
    // Wipes this function's copy, which was not moved into the job.
    Wipe(password);
}

void Accounts::checkPassword(Session& s, const MessageFields& f,
                             std::function<void(Session&, const AccountRow&)> verified) {
    // An account name never begins or ends with a blank: one typed around it is no part of it.
    const std::string name(TrimBlanks(f[1]));
    std::string password = f.text(2);
    // After too many wrong passwords the next try waits, and costs no hashing while it does.
    const std::int64_t now = ctx_.now();
    const std::string nameKey = FoldCase(name); // names compare without regard to case
    AccountStore& store = ctx_.accountStore();
    // Counted for the name on every world sharing the store, so trying each in turn gains nothing.
    const LoginFailures byName = store.loginFailures(nameKey);
    if (store.unreachable()) {
        Wipe(password);
        return ctx_.sendAlert(s, kUnreachableText);
    }
    // Whichever is longer wins: the name's back-off on the wall clock or the address's on
    // ctx_.now().
    const std::int64_t wait =
        std::max(Backoff::WaitMs(accountPolicy_, byName.failures, byName.lastMs, ctx_.wallMs()),
                 addressFailures_.waitMs(s.address, now));
    if (wait > 0) {
        Wipe(password);
        ++s.failedLogins;
        // Rounds up to whole seconds: 1500 ms is shown as 2 seconds, 1000 ms as 1.
        const std::int64_t seconds = (wait + 999) / 1000;
        // The final argument becomes true once this session's failures reach the configured
        // wrong-password limit.
        return ctx_.sendAlert(s,
                              "Too many wrong passwords. Please wait " + std::to_string(seconds) +
                                  (seconds == 1 ? " second" : " seconds") + " and try again.",
                              s.failedLogins >= ctx_.options().maxFailedLogins);
    }
    // The back-off learns of a failure only once its check has ended: many tries sent at once
    // would all be hashed before it does.
    if (!startCheck(s, nameKey)) {
        Wipe(password);
        // startCheck also fails when the store is unreachable; that case is not counted as a
        // failure.
        if (store.unreachable()) return ctx_.sendAlert(s, kUnreachableText);
        ++s.failedLogins;
        return ctx_.sendAlert(s, "Too many login attempts at once. Please wait a moment and try again.",
                              s.failedLogins >= ctx_.options().maxFailedLogins);
    }
    // Every return from here on must release the slot taken by startCheck; the job's third lambda
    // does so after it starts.
    const auto account = store.findAccount(name);
    if (store.unreachable()) {
        Wipe(password);
        endCheck(s.address, nameKey);
        return ctx_.sendAlert(s, kUnreachableText);
    }
    // Unknown accounts are checked against a dummy hash, so they take as long as a wrong password.
    const std::string hash = account ? account->passwordHash : dummyHash_;
    ctx_.runPasswordJob(
        s,
        [password, hash]() mutable {
            const bool ok = VerifyPassword(password, hash);
            Wipe(password);
            return ok;
        },
        [this, account, nameKey, verified = std::move(verified)](Session& session, bool ok) {
            // The account may have been deleted or changed while its password was checked.
            AccountStore& accounts = ctx_.accountStore();
            // An unknown name has no `account`, so `current` is empty and the check below always
            // fails, however the dummy verification ended.
            const auto current = account ? accounts.findAccount(account->name) : std::nullopt;
            if (accounts.unreachable()) return ctx_.sendAlert(session, kUnreachableText);
            // Fails on a wrong password, a deleted account, or a changed id or hash. Each failure
            // counts against both the name and the address.
            if (!ok || !current || current->id != account->id ||
                current->passwordHash != account->passwordHash) {
                accounts.recordLoginFailure(nameKey, ctx_.wallMs(), accountPolicy_.forgetMs);
                addressFailures_.failed(session.address, ctx_.now());
                ++session.failedLogins;
                return ctx_.sendAlert(session, "Wrong account name or password.",
                                      session.failedLogins >= ctx_.options().maxFailedLogins);
            }
            // Success clears only the name's failures; the address back-off keeps its count.
            accounts.clearLoginFailures(nameKey);
            verified(session, *account);
        },
        [this, address = s.address, nameKey] { endCheck(address, nameKey); });
    Wipe(password);
}

bool Accounts::startCheck(const Session& s, const std::string& nameKey) {
    const auto running = [](const std::unordered_map<std::string, int>& counts, const std::string& key) {
        const auto it = counts.find(key);
        return it == counts.end() ? 0 : it->second;
    };
    // The address limit, kept only on this world, is checked first, so a refusal here never
    // touches the store.
    if (running(checksByAddress_, s.address) >= ctx_.options().passwordChecksPerAddress) return false;
    // The checks of a name are counted on every world sharing the store.
    if (!ctx_.accountStore().startPasswordCheck(nameKey, ctx_.options().passwordChecksPerAccount,
                                                ctx_.wallMs()))
        return false;
    // Counted only after the store accepted, so each later endCheck balances exactly one
    // increment.
    ++checksByAddress_[s.address];
    return true;
}

void Accounts::endCheck(const std::string& address, const std::string& nameKey) {
    const auto release = [](std::unordered_map<std::string, int>& counts, const std::string& key) {
        const auto it = counts.find(key);
        // An entry is erased when it reaches zero, so idle addresses do not stay in the map.
        if (it != counts.end() && --it->second <= 0) counts.erase(it);
    };
    release(checksByAddress_, address);
    ctx_.accountStore().endPasswordCheck(nameKey);
}

void Accounts::onDelAccount(Session& s, const MessageFields& f) {
    checkPassword(s, f, [this](Session& session, const AccountRow& account) {
        AccountStore& store = ctx_.accountStore();
        // A banned account stays, or its owner could make it afresh under the same name.
        const bool banned = store.accountBanned(account.id);
        const bool elsewhere = session.accountId != account.id && store.loggedIn(account.id, ctx_.wallMs());
        // Both answers are read before a single unreachable check, which makes them meaningless if
        // it fails.
        if (store.unreachable()) return ctx_.sendAlert(session, kUnreachableText);
        if (banned) return ctx_.sendAlert(session, kBannedText);
        if (elsewhere)
            return ctx_.sendAlert(session, "That account is logged in right now and cannot be deleted.");
        // Logging out first releases this session's own claim, so the account is not held while it
        // is deleted.
        if (session.accountId == account.id) logOut(session);
        if (!store.deleteAccount(account.id))
            return ctx_.sendAlert(
                session, store.unreachable() ? kUnreachableText
                                             : "The server could not delete your account, please try again.");
        // This world's database is cleared only after the store has deleted the account.
        ctx_.storage().deleteAccount(account.id); // its characters here, when the store is shared
        qCInfo(lcServer) << "Account deleted:" << QString::fromStdString(account.name);
        ctx_.sendAlert(session, "Your account has been deleted.");
    });
}

void Accounts::onLogin(Session& s, const MessageFields& f) {
    if (!VersionMatches(f)) return ctx_.sendAlert(s, "Your client is outdated, please use version 1.0.0.");
    checkPassword(s, f, [this](Session& session, const AccountRow& account) {
        // A repeat login to the account already held just resends the list, with no new claim.
        if (session.accountId == account.id)
            return ctx_.send(session, CharacterListMessage(ctx_, account.id));
        AccountStore& store = ctx_.accountStore();
        const bool banned = store.accountBanned(account.id);
        if (store.unreachable()) return ctx_.sendAlert(session, kUnreachableText);
        if (banned) {
            qCInfo(lcServer) << "Login refused, account banned:" << QString::fromStdString(account.name);
            return ctx_.sendAlert(session, kBannedText, true);
        }
        // One login at a time, on this world and on every other sharing the store.
        switch (store.claimLogin(account.id, ctx_.wallMs())) {
        case LoginClaim::Claimed:
            break;
        case LoginClaim::HeldElsewhere:
            return ctx_.sendAlert(session, "This account is already logged in.");
        case LoginClaim::Unreachable:
            return ctx_.sendAlert(session, kUnreachableText);
        }
        // The claim is taken before the session's earlier login, which may be another account, is
        // released.
        logOut(session);
        // Its characters here need an owner in this world's own database.
        if (!ctx_.storage().keepAccount(account.id, account.name)) {
            // Releases the claim on failure so that the account is not left held by a session that
            // never logged in.
            store.releaseLogin(account.id);
            return ctx_.sendAlert(session, "The server could not log you in, please try again.");
        }
        session.failedLogins = 0;
        session.accountId = account.id;
        session.accountName = account.name;
        qCInfo(lcServer) << "Login:" << QString::fromStdString(account.name);
        ctx_.send(session, CharacterListMessage(ctx_, account.id));
    });
}

void Accounts::logOut(Session& s) {
    // An accountId of 0 means no login, so there is nothing to release.
    if (s.accountId != 0) ctx_.accountStore().releaseLogin(s.accountId);
    s.accountId = 0;
    s.accountName.clear();
}

} // namespace corvel::server
