/*
 * Checks typed text and formats class values for the front-end windows, without touching any
 * widget.
 */
#include "shell/MenuFlowChecks.h"

#include "model/NumberReader.h"

namespace corvel {

// Walks two indices inward past blanks: "  ab " gives first 2 and last 4 and returns "ab". Text
// made only of blanks makes first meet last and returns an empty string.
QString TrimmedBlanks(const QString& text) {
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first) == QLatin1Char(' ')) ++first;
    while (last > first && text.at(last - 1) == QLatin1Char(' ')) --last;
    return text.mid(first, last - first);
}

bool FilledIn(const QString& name, const QString& password) {
    return !TrimmedBlanks(name).isEmpty() && !TrimmedBlanks(password).isEmpty();
}

bool PlainCharactersOnly(const QString& text) {
    // Codes 32..126 are the same in Unicode and in Windows-1252, so looking at
    // code points also catches characters that have no byte at all.
    for (const char32_t cp : text.toUcs4()) {
        // toUcs4 joins a surrogate pair into one code point above 126, so that character is
        // refused once; an empty text returns true.
        if (cp < 32 || cp > 126) return false;
    }
    return true;
}

// Inner blanks survive the trim and pass. A leading tab is not trimmed and, as code 9, makes the
// name HighAscii.
NameVerdict CheckNewName(const QString& boxText) {
    const QString name = TrimmedBlanks(boxText);
    if (name.isEmpty()) return NameVerdict::Empty;
    return PlainCharactersOnly(name) ? NameVerdict::Ok : NameVerdict::HighAscii;
}

std::array<QString, 7> ClassValueTexts(const ClassRecord& cls) {
    const std::array<std::int64_t, 7> values = {cls.HP,  cls.MP,    cls.SP,  cls.STR,
                                                cls.DEF, cls.SPEED, cls.MAGI};
    std::array<QString, 7> texts;
    for (std::size_t i = 0; i < values.size(); ++i)
        texts[i] = QString::fromStdString(DisplayNumberText(values[i]));
    return texts;
}

} // namespace corvel
