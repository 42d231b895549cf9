#pragma once

#include <QString>

namespace corvel {

// Window captions the program shows.
inline const QString kCaptionGame = QStringLiteral("Corvel: Duskmoor");
inline const QString kCaptionOnline = QStringLiteral("Corvel Online");

} // namespace corvel
