#pragma once

#include "model/ClientState.h"
#include "net/wire/MessageBuilder.h"

namespace corvel {

// What a sender needs: a way out for the message it builds, and the state it
// reads its own facing, map or edited record from. Keeps the senders below the
// windows and the client object that implements it (Client).
class Outbox {
public:
    // Sends a built message; false (and nothing sent) when a field cannot
    // travel on the wire. Not being connected is not a failure.
    virtual bool Send(const MessageBuilder& message) = 0;
    virtual const ClientState& state() const = 0;
    virtual ~Outbox() = default;
};

// Most requests carry one text field, or none.
inline bool SendWithText(Outbox& out, std::string_view name, std::string_view text) {
    return out.Send(MessageBuilder(name).text(text));
}
inline void SendBare(Outbox& out, std::string_view name) {
    out.Send(MessageBuilder(name));
}

} // namespace corvel
