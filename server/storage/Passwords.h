#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Password hashing with Argon2id (libsodium). Only the encoded hash, which
// carries its own salt and cost, is ever stored; the password itself is never kept.
namespace corvel::server {

struct HashCost {
    unsigned long long opsLimit;
    std::size_t memLimit;
    // libsodium's interactive limits: the cost for a real server.
    static HashCost Interactive();
    // The smallest cost libsodium allows: for tests only.
    static HashCost Minimal();
};

// Initialises libsodium; false when it cannot be used.
bool InitPasswordHashing();

// The encoded "$argon2id$..." text, or an empty text when hashing failed (out of memory).
std::string HashPassword(std::string_view password, const HashCost& cost);
bool VerifyPassword(std::string_view password, const std::string& encodedHash);

} // namespace corvel::server
