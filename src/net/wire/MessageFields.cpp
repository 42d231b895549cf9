/*
 * Cuts a message at each FIELD_SEPARATOR into views that point into the message, so the message
 * must outlive them.
 */
#include "net/wire/MessageFields.h"

#include <cstring>

#include "model/Limits.h"

namespace corvel {

void MessageFields::split(std::string_view message) {
    fields_.clear();
    const char* p = message.data();
    const char* end = p + message.size();
    for (;;) {
        const auto* sep =
            static_cast<const char*>(std::memchr(p, FIELD_SEPARATOR, static_cast<std::size_t>(end - p)));
        // Whatever follows the last separator, even if empty, becomes the final field.
        if (!sep) {
            fields_.emplace_back(p, static_cast<std::size_t>(end - p));
            return;
        }
        fields_.emplace_back(p, static_cast<std::size_t>(sep - p));
        p = sep + 1;
    }
}

} // namespace corvel
