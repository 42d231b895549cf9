#pragma once

#include <QDateTime>
#include <QImage>
#include <QString>

namespace corvel {

// Pictures of the map view, kept as PNG files in the program folder's
// "screenshots" folder, named by the moment they were taken.
struct ScreenshotResult {
    bool saved = false;
    QString path;   // the file written, when saved
    QString folder; // where it was to go
};

// "corvel-2025-03-09-201502.png" for 9 March 2025, 20:15:02; a second picture
// in the same second gets "-2", the next "-3", and so on.
QString ScreenshotFileName(const QDateTime& when, int count = 1);

// Writes the picture without replacing an earlier one. Not saved when the
// picture is empty, the folder cannot be made or the file cannot be written.
ScreenshotResult SaveScreenshot(const QImage& picture, const QString& programFolder, const QDateTime& when);

// The chat lines that say where a picture went or that it could not be kept.
QString ScreenshotSavedText(const ScreenshotResult& result);
QString ScreenshotFailedText(const ScreenshotResult& result);

} // namespace corvel
