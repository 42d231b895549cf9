#pragma once

#include <cstddef>
#include <optional>

#include "model/FixedText.h"
#include "net/wire/MessageFields.h"

namespace corvel {

// Reads consecutive fields of a message into record fields, each at its
// width. Once a field is missing or does not fit, ok() stays false and the
// caller drops what it read.
class FieldCursor {
public:
    FieldCursor(const MessageFields& fields, std::size_t first) : f_(fields), at_(first) {}

    template <typename T> FieldCursor& number(T& out) {
        if (!ok_ || !f_.present(at_)) {
            ok_ = false;
            return *this;
        }
        if (const std::optional<T> v = f_.numberAs<T>(at_)) {
            out = *v;
        } else {
            ok_ = false;
        }
        ++at_;
        return *this;
    }

    // A text is cut or padded to the width of its fixed field.
    template <std::size_t N> FieldCursor& text(FixedText<N>& out) {
        if (!ok_ || !f_.present(at_)) {
            ok_ = false;
            return *this;
        }
        out.set(f_[at_++]);
        return *this;
    }

    bool ok() const { return ok_; }
    // The index of the next field to read.
    std::size_t at() const { return at_; }

private:
    const MessageFields& f_;
    std::size_t at_;
    bool ok_ = true;
};

} // namespace corvel
