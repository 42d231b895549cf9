#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

#include "shell/Client.h"
#include "tests/support/TestClient.h"

namespace corvel {

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The tokens of a libFuzzer dictionary: the quoted part of every line that is
// not a comment, with \\, \" and \xHH unescaped.
std::set<std::string> DictionaryTokens(const std::string& path) {
    std::set<std::string> tokens;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        const auto open = line.find('"');
        const auto close = line.rfind('"');
        if (line.starts_with('#') || open == std::string::npos || close <= open) continue;
        std::string token;
        for (std::size_t i = open + 1; i < close; ++i) {
            if (line[i] != '\\' || i + 1 >= close) {
                token += line[i];
            } else if (line[i + 1] == 'x' && i + 3 < close) {
                token += static_cast<char>(HexDigit(line[i + 2]) * 16 + HexDigit(line[i + 3]));
                i += 3;
            } else {
                token += line[++i];
            }
        }
        tokens.insert(token);
    }
    return tokens;
}

} // namespace

// fuzz_client takes the names from the client's own dispatcher; its committed
// dictionary must hold them too, so that the raw byte inputs find every handler.
TEST(FuzzDictionary, HoldsEveryMessageNameTheClientRegisters) {
    const std::string path = CORVEL_SOURCE_DIR "/fuzz/fuzz_client.dict";
    const std::set<std::string> tokens = DictionaryTokens(path);
    ASSERT_FALSE(tokens.empty()) << path;
    test::TestClient t;
    t.start();
    std::string missing;
    for (const std::string& name : t.client().dispatcher().names())
        if (!tokens.contains(name + '\0')) missing += "\"" + name + "\\x00\"\n";
    EXPECT_TRUE(missing.empty())
        << "lines missing from fuzz/fuzz_client.dict (CORVEL_FUZZ_PRINT_DICTIONARY=1 "
           "build-fuzz/bin/fuzz_client prints them all):\n"
        << missing;
}

} // namespace corvel
