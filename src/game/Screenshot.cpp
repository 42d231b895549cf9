/*
 * Saves a picture as a PNG in the program folder's "screenshots" subfolder, under the first free
 * name for the given second (counts 1 to 100), and words the chat line for success or failure. The
 * folder path is filled in before any check, so the failure text can always name it.
 */
#include "game/Screenshot.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace corvel {

namespace {
constexpr int kMostInOneSecond = 100;
}

QString ScreenshotFileName(const QDateTime& when, int count) {
    const QString stamp = when.toString(QStringLiteral("yyyy-MM-dd-HHmmss"));
    // Count 1 gets no suffix, so the first picture of a second has the plain stamped name.
    return count <= 1 ? QStringLiteral("corvel-%1.png").arg(stamp)
                      : QStringLiteral("corvel-%1-%2.png").arg(stamp).arg(count);
}

ScreenshotResult SaveScreenshot(const QImage& picture, const QString& programFolder, const QDateTime& when) {
    ScreenshotResult result;
    const QDir program(programFolder);
    result.folder = QDir::toNativeSeparators(program.absoluteFilePath(QStringLiteral("screenshots")));
    // An empty picture or a folder that cannot be made returns with saved false, while folder is
    // already set.
    if (picture.isNull() || !program.mkpath(QStringLiteral("screenshots"))) return result;
    const QDir folder(program.absoluteFilePath(QStringLiteral("screenshots")));
    // Names already taken are skipped. Once 100 names in the same second are taken, the loop gives
    // up with saved false.
    for (int count = 1; count <= kMostInOneSecond; ++count) {
        const QString path = folder.absoluteFilePath(ScreenshotFileName(when, count));
        if (QFile::exists(path)) continue;
        // Written beside its place and renamed, so a failed write leaves no broken picture.
        QSaveFile file(path);
        // If open, the PNG write or the commit fails, the function stops without trying the next
        // count.
        if (!file.open(QIODevice::WriteOnly) || !picture.save(&file, "PNG") || !file.commit()) return result;
        result.saved = true;
        result.path = QDir::toNativeSeparators(path);
        return result;
    }
    return result;
}

QString ScreenshotSavedText(const ScreenshotResult& result) {
    return QStringLiteral("Screenshot saved to %1.").arg(result.path);
}

QString ScreenshotFailedText(const ScreenshotResult& result) {
    return QStringLiteral("The screenshot could not be saved in %1.").arg(result.folder);
}

} // namespace corvel
