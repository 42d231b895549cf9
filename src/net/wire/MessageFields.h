#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/NumberReader.h"

// The fields of one inbound message, viewed in place. A field the message does
// not have reads as empty text (and so as the number 0).
namespace corvel {

class MessageFields {
public:
    // Splits at every separator; empty fields stay in the list.
    void split(std::string_view message);

    std::size_t size() const { return fields_.size(); }
    bool has(std::size_t i) const { return i < fields_.size(); }
    // Field i is there when the message reaches it. A sender ends every field
    // with a separator, which leaves an empty text after the last one: that
    // text is no field. A last field without its separator is still a field.
    bool present(std::size_t i) const {
        if (i + 1 < fields_.size()) return true;
        return i + 1 == fields_.size() && !fields_[i].empty();
    }
    std::string_view operator[](std::size_t i) const {
        return i < fields_.size() ? fields_[i] : std::string_view();
    }
    std::string_view name() const { return (*this)[0]; }

    std::string text(std::size_t i) const { return std::string((*this)[i]); }
    std::int64_t number(std::size_t i) const { return ReadNumber((*this)[i]); }
    // The number at the width of T; nullopt when it does not fit.
    template <typename T> std::optional<T> numberAs(std::size_t i) const {
        return ReadNumberAs<T>((*this)[i]);
    }

private:
    std::vector<std::string_view> fields_;
};

} // namespace corvel
