/*
 * Builds the account and character requests as MessageBuilder values and sends them through the
 * Outbox. The three account messages share one helper that trims the account and password and
 * appends them in that order; login adds the client's version after them. Each Send function only
 * builds the matching message and passes back Outbox::Send's result.
 */
#include "net/AccountSenders.h"

#include "model/FixedText.h"
#include "model/Limits.h"
#include "net/Outbox.h"

namespace corvel {

namespace {
MessageBuilder AccountMessage(std::string_view name, std::string_view account, std::string_view password) {
    MessageBuilder m(name);
    // Both are trimmed here, so " bob " and "bob" reach the server as the same account.
    m.text(TrimBlanks(account)).text(TrimBlanks(password));
    return m;
}
} // namespace

MessageBuilder NewAccountMessage(std::string_view name, std::string_view password) {
    return AccountMessage("newaccount", name, password);
}

MessageBuilder DelAccountMessage(std::string_view name, std::string_view password) {
    return AccountMessage("delaccount", name, password);
}

MessageBuilder LoginMessage(std::string_view name, std::string_view password) {
    MessageBuilder m = AccountMessage("login", name, password);
    // The server receives account, password, major, minor and revision, in that order.
    m.number(CLIENT_VERSION_MAJOR).number(CLIENT_VERSION_MINOR).number(CLIENT_VERSION_REVISION);
    return m;
}

MessageBuilder GetClassesMessage() {
    return MessageBuilder("getclasses");
}

MessageBuilder AddCharMessage(std::string_view name, Sex sex, int classIndex, int slot) {
    MessageBuilder m("addchar");
    // Sex travels as its underlying integer; only the name is trimmed, and classIndex and slot go
    // out as given.
    m.text(TrimBlanks(name)).number(static_cast<int>(sex)).number(classIndex).number(slot);
    return m;
}

MessageBuilder DelCharMessage(int slot) {
    MessageBuilder m("delchar");
    m.number(slot);
    return m;
}

MessageBuilder UseCharMessage(int slot) {
    MessageBuilder m("usechar");
    m.number(slot);
    return m;
}

bool SendNewAccount(Outbox& out, std::string_view name, std::string_view password) {
    return out.Send(NewAccountMessage(name, password));
}
bool SendDelAccount(Outbox& out, std::string_view name, std::string_view password) {
    return out.Send(DelAccountMessage(name, password));
}
bool SendLogin(Outbox& out, std::string_view name, std::string_view password) {
    return out.Send(LoginMessage(name, password));
}
bool SendGetClasses(Outbox& out) {
    return out.Send(GetClassesMessage());
}
bool SendAddChar(Outbox& out, std::string_view name, Sex sex, int classIndex, int slot) {
    return out.Send(AddCharMessage(name, sex, classIndex, slot));
}
bool SendDelChar(Outbox& out, int slot) {
    return out.Send(DelCharMessage(slot));
}
bool SendUseChar(Outbox& out, int slot) {
    return out.Send(UseCharMessage(slot));
}

} // namespace corvel
