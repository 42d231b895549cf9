#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

#include "model/Records.h"

// The checks and texts behind the front-end windows, apart from any widget.
namespace corvel {

inline const QString kHighAsciiText =
    QStringLiteral("You cannot use high ascii chars in your name, please reenter.");
// The game servers take passwords of at least this many characters; the
// new-account window says so under the box and checks it before sending, so
// a short password is never a round trip that leaves the window.
inline constexpr int MIN_NEW_PASSWORD_LENGTH = 8;
inline const QString kPasswordRuleText = QStringLiteral("At least 8 characters");
inline const QString kShortPasswordText =
    QStringLiteral("Your password needs at least 8 characters, please reenter.");
inline const QString kDeleteAccountQuestion = QStringLiteral(
    "You are on the path for a character deletion, are you sure you want to go through with this?");
inline const QString kDeleteCharacterQuestion =
    QStringLiteral("Are you sure you wish to delete this character?");

// Blanks (code 32 only) removed at both ends; tabs and other spacing stay.
QString TrimmedBlanks(const QString& text);

// Both boxes hold something besides blanks.
bool FilledIn(const QString& name, const QString& password);

// Every character of the text is one of the plain printable codes 32 to 126.
bool PlainCharactersOnly(const QString& text);

enum class NameVerdict {
    Empty,     // nothing happens
    HighAscii, // refused: the box is emptied after the message
    Ok,
};
// The check of a new account's or a new character's name, on the box's text.
NameVerdict CheckNewName(const QString& boxText);

// The seven value labels of a class, in the order HP, MP, SP, STR, DEF, SPEED, MAGI.
std::array<QString, 7> ClassValueTexts(const ClassRecord& cls);

} // namespace corvel
