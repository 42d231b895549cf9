#pragma once

#include <QString>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "model/NumberReader.h"

// Reads what an editor's "Ok" is about to store: numbers typed into boxes,
// texts and list choices. The first value that cannot be stored as it is
// (a number wider than its field, a character the wire cannot carry, no
// entry chosen) is kept as a message for the user; the editor then stores
// nothing and shows it.
namespace corvel {

class FormReader {
public:
    // The leading number of a box's text, at the width of T.
    template <typename T> T number(const QString& text, const QString& label) {
        return static_cast<T>(
            numberIn(text, label, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
    }
    // The leading number of a box's text, which must lie in lo..hi.
    std::int64_t numberIn(const QString& text, const QString& label, std::int64_t lo, std::int64_t hi);
    // Typed text as it will travel (Windows-1252, without separator or terminator bytes).
    std::string text(const QString& text, const QString& label);
    // A list position, which must be one of the list's count entries.
    int choice(int position, int count, const QString& whenNone);

    bool ok() const { return problem_.isEmpty(); }
    const QString& problem() const { return problem_; }

private:
    void fail(const QString& problem) {
        if (problem_.isEmpty()) problem_ = problem;
    }
    QString problem_;
};

// A refusal of the shared edit checks ("the name is empty") as a sentence for a
// message box ("The name is empty.").
QString RefusalSentence(std::string_view problem);

// Runs `check` (one of the shared edit checks, which the server applies too)
// on what "Ok" would store; the message for the user when it refuses.
template <typename Check> std::optional<QString> CheckedBeforeSending(Check check) {
    if (const std::optional<std::string> problem = check()) return RefusalSentence(*problem);
    return std::nullopt;
}

} // namespace corvel
