#pragma once

#include <string_view>

#include "model/Codes.h"
#include "net/wire/MessageBuilder.h"

// The front end's requests. Texts are in wire form (Windows-1252); names and
// passwords are trimmed of blanks here, so callers pass the boxes as they stand.
namespace corvel {

class Outbox;

MessageBuilder NewAccountMessage(std::string_view name, std::string_view password);
MessageBuilder DelAccountMessage(std::string_view name, std::string_view password);
MessageBuilder LoginMessage(std::string_view name, std::string_view password);
MessageBuilder GetClassesMessage();
MessageBuilder AddCharMessage(std::string_view name, Sex sex, int classIndex, int slot);
MessageBuilder DelCharMessage(int slot);
MessageBuilder UseCharMessage(int slot);

// Each sends its message when connected. False when a text could not travel
// (nothing is sent then); not being connected is not reported.
bool SendNewAccount(Outbox& out, std::string_view name, std::string_view password);
bool SendDelAccount(Outbox& out, std::string_view name, std::string_view password);
bool SendLogin(Outbox& out, std::string_view name, std::string_view password);
bool SendGetClasses(Outbox& out);
bool SendAddChar(Outbox& out, std::string_view name, Sex sex, int classIndex, int slot);
bool SendDelChar(Outbox& out, int slot);
bool SendUseChar(Outbox& out, int slot);

} // namespace corvel
