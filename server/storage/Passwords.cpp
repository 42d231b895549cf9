/*
 * Hashes and checks passwords with libsodium's Argon2id string functions. InitPasswordHashing must
 * succeed before the other calls. HashPassword writes an encoded text that records its own cost.
 * VerifyPassword reads that cost back from the text, so hashes made at either HashCost still
 * verify.
 */
#include "server/storage/Passwords.h"

#include <sodium.h>

#include <array>

namespace corvel::server {

HashCost HashCost::Interactive() {
    return {crypto_pwhash_argon2id_OPSLIMIT_INTERACTIVE, crypto_pwhash_argon2id_MEMLIMIT_INTERACTIVE};
}

HashCost HashCost::Minimal() {
    return {crypto_pwhash_argon2id_OPSLIMIT_MIN, crypto_pwhash_argon2id_MEMLIMIT_MIN};
}

// sodium_init returns 1 when libsodium was already initialised, so calling this twice still gives
// true.
bool InitPasswordHashing() {
    return sodium_init() >= 0;
}

std::string HashPassword(std::string_view password, const HashCost& cost) {
    // Sized to the library's maximum encoded length, which includes the terminating NUL that the
    // string constructor below stops at.
    std::array<char, crypto_pwhash_argon2id_STRBYTES> out{};
    if (crypto_pwhash_argon2id_str(out.data(), password.data(), password.size(), cost.opsLimit,
                                   cost.memLimit) != 0)
        return {};
    return std::string(out.data());
}

bool VerifyPassword(std::string_view password, const std::string& encodedHash) {
    // Rejects text that cannot be a complete NUL-terminated encoding before it reaches libsodium;
    // an empty stored hash never matches any password.
    if (encodedHash.empty() || encodedHash.size() >= crypto_pwhash_argon2id_STRBYTES) return false;
    return crypto_pwhash_argon2id_str_verify(encodedHash.c_str(), password.data(), password.size()) == 0;
}

} // namespace corvel::server
