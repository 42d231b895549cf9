#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace corvel {

// Removes blanks (only blanks, code 32) at both ends.
std::string_view TrimBlanks(std::string_view text);

// A text of exactly N single-byte characters: shorter values are padded with
// blanks, longer ones cut. Readers get it trimmed, as every display and send wants it.
template <std::size_t N> class FixedText {
public:
    FixedText() { chars_.fill(' '); }
    explicit FixedText(std::string_view text) { set(text); }

    void set(std::string_view text) {
        chars_.fill(' ');
        text.copy(chars_.data(), N);
    }
    FixedText& operator=(std::string_view text) {
        set(text);
        return *this;
    }

    std::string trimmed() const { return std::string(TrimBlanks(raw())); }
    bool blank() const { return TrimBlanks(raw()).empty(); }
    std::string_view raw() const { return {chars_.data(), N}; }
    static constexpr std::size_t size() { return N; }

    bool operator==(const FixedText&) const = default;

private:
    std::array<char, N> chars_;
};

} // namespace corvel
