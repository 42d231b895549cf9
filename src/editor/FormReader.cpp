/*
 * Reads typed form values for an editor's Ok. fail keeps only the first problem. Each failed read
 * returns 0 or empty text, so a caller can read every field and check ok() once at the end.
 */
#include "editor/FormReader.h"

#include "net/TypedText.h"
#include "platform/QtText.h"

namespace corvel {

std::int64_t FormReader::numberIn(const QString& text, const QString& label, std::int64_t lo,
                                  std::int64_t hi) {
    const std::int64_t value = ReadNumber(ToWire(text));
    // For example, number<std::int16_t> passes lo -32768 and hi 32767, so a box reading 40000
    // fails and yields 0.
    if (value < lo || value > hi) {
        fail(QStringLiteral("\"%1\" must be a number from %2 to %3.").arg(label).arg(lo).arg(hi));
        return 0;
    }
    return value;
}

std::string FormReader::text(const QString& text, const QString& label) {
    auto bytes = ToWireChecked(text);
    if (!bytes) {
        fail(QStringLiteral("\"%1\" holds a character that cannot be sent to the server.").arg(label));
        return {};
    }
    return *bytes;
}

int FormReader::choice(int position, int count, const QString& whenNone) {
    if (position < 0 || position >= count) {
        fail(whenNone);
        return 0;
    }
    return position;
}

QString RefusalSentence(std::string_view problem) {
    QString sentence = FromWire(std::string(problem));
    // Only the first character is raised. An empty problem gives the sentence ".".
    if (!sentence.isEmpty()) sentence[0] = sentence[0].toUpper();
    return sentence + QLatin1Char('.');
}

} // namespace corvel
