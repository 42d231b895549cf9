#pragma once

#include <array>
#include <cassert>
#include <cstddef>

namespace corvel {

// A fixed table numbered First..Last as the server numbers it. find() is the
// checked access for numbers that come from outside: it returns nullptr for a
// number outside the table, so the caller can ignore the whole message.
template <typename T, long First, long Last> class Table {
    static_assert(Last >= First);

public:
    static constexpr long first() { return First; }
    static constexpr long last() { return Last; }
    static constexpr std::size_t size() { return static_cast<std::size_t>(Last - First + 1); }
    static constexpr bool contains(long n) { return n >= First && n <= Last; }

    T* find(long n) { return contains(n) ? &items_[static_cast<std::size_t>(n - First)] : nullptr; }
    const T* find(long n) const {
        return contains(n) ? &items_[static_cast<std::size_t>(n - First)] : nullptr;
    }

    // Unchecked in release builds: for numbers the caller has already checked.
    T& operator[](long n) {
        assert(contains(n));
        return items_[static_cast<std::size_t>(n - First)];
    }
    const T& operator[](long n) const {
        assert(contains(n));
        return items_[static_cast<std::size_t>(n - First)];
    }

    void fill(const T& value) { items_.fill(value); }
    auto begin() { return items_.begin(); }
    auto end() { return items_.end(); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

    bool operator==(const Table&) const = default;

private:
    std::array<T, size()> items_{};
};

} // namespace corvel
