// The account store, the same suite for every kind: what one world keeps for itself and what
// several worlds share (one login at a time, wrong passwords counted across them).
#include <gtest/gtest.h>

#include "AccountStoreBackends.h"

namespace corvel::server::testing {
namespace {

// Each backend gives two stores on one shared data set, a_ joined as world Aster and b_ as Birch
// at kT0, so every case can play two worlds against each other.
template <typename Backend> class AccountStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Only the PostgreSQL instantiation may be skipped. With CORVEL_TEST_PG_REQUIRED set the
        // skip is refused, and start() then fails the test with its problem text.
        if constexpr (std::is_same_v<Backend, PostgresBackend>) {
            if (!PostgresBackend::Configured() && !PostgresBackend::Required())
                GTEST_SKIP() << "no PostgreSQL server for this run (scripts/test-postgresql starts one)";
        }
        ASSERT_TRUE(backend_.start()) << backend_.problem();
        // Both opens reach the same data, one file for SQLite and one schema for PostgreSQL, which
        // is what lets a_ and b_ stand for two worlds.
        a_ = backend_.open();
        b_ = backend_.open();
        ASSERT_TRUE(a_ && b_) << backend_.problem();
        ASSERT_TRUE(a_->joinWorlds("Aster", kT0));
        ASSERT_TRUE(b_->joinWorlds("Birch", kT0));
    }

    // Creates the account with a hash built from its name and returns its id, or 0 if it cannot be
    // found. A failed create is recorded but does not end the test.
    std::int64_t account(AccountStore& store, const std::string& name) {
        EXPECT_TRUE(store.createAccount(name, "hash-of-" + name));
        const auto row = store.findAccount(name);
        return row ? row->id : 0;
    }

    // Base clock in milliseconds; every time passed to the stores is this plus an offset.
    static constexpr std::int64_t kT0 = 1'000'000;
    Backend backend_;
    std::unique_ptr<AccountStore> a_, b_; // two worlds sharing the store
};

TYPED_TEST_SUITE(AccountStoreTest, StoreBackends, BackendNames);

TYPED_TEST(AccountStoreTest, AccountsAreFoundWithoutRegardToCaseAndTheirIdsAreNeverGivenOutTwice) {
    AccountStore& a = *this->a_;
    AccountStore& b = *this->b_;
    ASSERT_TRUE(a.createAccount("Mira", "h1"));
    EXPECT_FALSE(b.createAccount("MIRA", "h2")) << "a name differing only in case is the same name";
    const auto found = b.findAccount("mIrA");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->name, "Mira");
    EXPECT_EQ(found->passwordHash, "h1");
    // A LIKE wildcard and a trailing quote must match nothing, so lookup is exact apart from case.
    EXPECT_FALSE(a.findAccount("Mir%"));
    EXPECT_FALSE(a.findAccount("Mira'--"));
    EXPECT_FALSE(a.unreachable());

    const std::int64_t old = found->id;
    const std::int64_t other = this->account(a, "Tobin");
    // The unknown id 987654 is dropped, and only the two real ids come back.
    EXPECT_EQ(b.existingAccounts({old, other, 987654}), (std::vector<std::int64_t>{old, other}));
    ASSERT_TRUE(b.deleteAccount(old));
    EXPECT_FALSE(a.deleteAccount(old)) << "gone already";
    EXPECT_FALSE(a.findAccount("Mira"));
    EXPECT_EQ(a.existingAccounts({old, other}), std::vector<std::int64_t>{other});
    ASSERT_TRUE(a.createAccount("Mira", "h3"));
    EXPECT_GT(a.findAccount("Mira")->id, other) << "a new account never gets the id of a deleted one";
}

TYPED_TEST(AccountStoreTest, BansAreByAccountSeenByEveryWorldAndGoWithTheAccount) {
    AccountStore& a = *this->a_;
    AccountStore& b = *this->b_;
    const std::int64_t rook = this->account(a, "Rook");
    const std::int64_t wren = this->account(a, "Wren");
    ASSERT_TRUE(a.banAccount(rook, "Rooky", "Warden"));
    ASSERT_TRUE(b.banAccount(wren, "Wrenna", "Warden"));
    EXPECT_TRUE(b.accountBanned(rook));
    // bans[0] is Rook's, whose ban was made before Wren's.
    const std::vector<BanRow> bans = a.bans();
    ASSERT_EQ(bans.size(), 2u);
    EXPECT_EQ(bans[0].account, "Rook");
    EXPECT_EQ(bans[0].character, "Rooky");
    EXPECT_EQ(bans[0].bannedBy, "Warden");
    EXPECT_TRUE(b.unbanAccount(rook));
    EXPECT_FALSE(a.unbanAccount(rook)) << "not banned any more";
    EXPECT_FALSE(a.accountBanned(rook));
    // Rook is already unbanned and Wren's ban goes with the deleted account, so no bans remain.
    ASSERT_TRUE(a.deleteAccount(wren));
    EXPECT_TRUE(b.bans().empty());
    ASSERT_TRUE(a.banAccount(rook, "Rooky", "Warden"));
    ASSERT_TRUE(b.clearBans());
    EXPECT_FALSE(a.accountBanned(rook));
}

TYPED_TEST(AccountStoreTest, AnAccountIsInTheGameOnOneWorldAtATime) {
    AccountStore& a = *this->a_;
    AccountStore& b = *this->b_;
    const std::int64_t id = this->account(a, "Sable");
    const std::int64_t t = this->kT0 + 1000;
    EXPECT_EQ(a.claimLogin(id, t), LoginClaim::Claimed);
    EXPECT_EQ(b.claimLogin(id, t), LoginClaim::HeldElsewhere);
    // A claim is per account, not per world, so the holder's own second claim is refused as well.
    EXPECT_EQ(a.claimLogin(id, t), LoginClaim::HeldElsewhere) << "a second connection on the same world";
    EXPECT_TRUE(b.loggedIn(id, t));
    // Releasing a login the world does not hold changes nothing, as the next check shows.
    b.releaseLogin(id); // not b's to free
    EXPECT_TRUE(a.loggedIn(id, t));
    a.releaseLogin(id);
    EXPECT_FALSE(b.loggedIn(id, t));
    EXPECT_EQ(b.claimLogin(id, t), LoginClaim::Claimed);
    ASSERT_TRUE(b.deleteAccount(id));
    EXPECT_FALSE(a.loggedIn(id, t)) << "a deleted account holds no login";
}

TYPED_TEST(AccountStoreTest, TheLoginsOfAWorldThatStopsRenewingItsLeaseAreFreedWhenItRunsOut) {
    AccountStore& a = *this->a_;
    AccountStore& b = *this->b_;
    const std::int64_t id = this->account(a, "Quill");
    const std::int64_t t0 = this->kT0;
    ASSERT_EQ(a.claimLogin(id, t0), LoginClaim::Claimed);
    // a renews once, then dies; b lives on.
    ASSERT_TRUE(a.renewLease(t0 + LOGIN_RENEW_MS));
    // a last renewed at t0 + LOGIN_RENEW_MS, so its lease ends LOGIN_LEASE_MS after that. At lapse
    // - 1 Quill is still held; at lapse it is free.
    const std::int64_t lapse = t0 + LOGIN_RENEW_MS + LOGIN_LEASE_MS;
    // b renews before each probe so that only a's lease has run out.
    ASSERT_TRUE(b.renewLease(lapse - 1));
    EXPECT_EQ(b.claimLogin(id, lapse - 1), LoginClaim::HeldElsewhere);
    EXPECT_TRUE(b.loggedIn(id, lapse - 1));
    EXPECT_FALSE(b.loggedIn(id, lapse));
    ASSERT_TRUE(b.renewLease(lapse));
    EXPECT_EQ(b.claimLogin(id, lapse), LoginClaim::Claimed);

    // A world that comes back renews afresh but does not get back what it lost.
    ASSERT_TRUE(a.renewLease(lapse + 1));
    // Since lapse b holds Quill, so a's fresh lease does not bring the claim back.
    EXPECT_EQ(a.claimLogin(id, lapse + 1), LoginClaim::HeldElsewhere);
}

TYPED_TEST(AccountStoreTest, AWorldThatRestartsOrLeavesFreesItsLoginsAtOnce) {
    AccountStore& a = *this->a_;
    AccountStore& b = *this->b_;
    const std::int64_t first = this->account(a, "Ivo");
    const std::int64_t second = this->account(a, "Juno");
    const std::int64_t t = this->kT0 + 10;
    ASSERT_EQ(a.claimLogin(first, t), LoginClaim::Claimed);
    ASSERT_EQ(b.claimLogin(second, t), LoginClaim::Claimed);
    // Aster starts again (it was killed): what its last run held is free.
    auto again = this->backend_.open();
    ASSERT_TRUE(again && again->joinWorlds("Aster", t));
    EXPECT_FALSE(b.loggedIn(first, t));
    EXPECT_TRUE(again->loggedIn(second, t)) << "another world's logins stay";
    // Leaving frees b's logins at once, without waiting for a lease to lapse.
    b.leaveWorlds();
    EXPECT_FALSE(again->loggedIn(second, t));
    EXPECT_EQ(again->claimLogin(second, t), LoginClaim::Claimed);
}

TYPED_TEST(AccountStoreTest, WrongPasswordsAreCountedPerNameAcrossWorldsAndForgottenInTime) {
    AccountStore& a = *this->a_;
    AccountStore& b = *this->b_;
    // Failures are forgotten after 60 000 ms without a new one.
    const std::int64_t forget = 60'000;
    const std::int64_t t = this->kT0;
    a.recordLoginFailure("orla", t, forget);
    b.recordLoginFailure("orla", t + 100, forget);
    b.recordLoginFailure("pim", t + 100, forget);
    // Counts are per name and shared by all worlds: orla's failures from a and b add up to 2, and
    // lastMs is the later time, t + 100.
    LoginFailures seen = a.loginFailures("orla");
    EXPECT_EQ(seen.failures, 2);
    EXPECT_EQ(seen.lastMs, t + 100);
    EXPECT_EQ(b.loginFailures("nobody").failures, 0);
    // A failure long after the last one starts the count afresh.
    a.recordLoginFailure("orla", t + 100 + forget, forget);
    EXPECT_EQ(b.loginFailures("orla").failures, 1);
    b.clearLoginFailures("orla");
    EXPECT_EQ(a.loginFailures("orla").failures, 0);
    EXPECT_EQ(a.loginFailures("pim").failures, 1);
    // Sweeping at t + 100 + forget drops pim, whose only failure at t + 100 is now forget ms old.
    a.forgetLoginFailures(t + 100 + forget, forget);
    EXPECT_EQ(b.loginFailures("pim").failures, 0);
}

TYPED_TEST(AccountStoreTest, PasswordChecksOfANameAreCappedAcrossLivingWorlds) {
    AccountStore& a = *this->a_;
    AccountStore& b = *this->b_;
    const std::int64_t t = this->kT0 + 1;
    // With a cap of 2, the checks from a and b fill uma's count, so the third and fourth are
    // refused whichever world asks.
    EXPECT_TRUE(a.startPasswordCheck("uma", 2, t));
    EXPECT_TRUE(b.startPasswordCheck("uma", 2, t));
    EXPECT_FALSE(a.startPasswordCheck("uma", 2, t));
    EXPECT_FALSE(b.startPasswordCheck("uma", 2, t));
    EXPECT_TRUE(b.startPasswordCheck("vic", 2, t)) << "another name has its own count";
    a.endPasswordCheck("uma");
    EXPECT_TRUE(b.startPasswordCheck("uma", 2, t));
    // b ends both of its uma checks, and a's was ended earlier, so the count is zero before the
    // lease case.
    b.endPasswordCheck("uma");
    b.endPasswordCheck("uma");
    // b dies with one check counted; once its lease runs out the check no longer counts.
    ASSERT_TRUE(b.startPasswordCheck("uma", 1, t));
    // b never renews after joining at kT0, so its lease, and the check it counted, runs out at kT0
    // + LOGIN_LEASE_MS. At lapse - 1 a is still refused.
    const std::int64_t lapse = this->kT0 + LOGIN_LEASE_MS;
    ASSERT_TRUE(a.renewLease(lapse - 1));
    EXPECT_FALSE(a.startPasswordCheck("uma", 1, lapse - 1));
    ASSERT_TRUE(a.renewLease(lapse));
    EXPECT_TRUE(a.startPasswordCheck("uma", 1, lapse));
}

} // namespace
} // namespace corvel::server::testing
