/*
 * Makes the server's data folder mode 0700 and its database file mode 0600 with POSIX calls. The
 * -wal and -shm companion files are made 0600 too when they already exist. Each function returns
 * false on the first call that fails.
 */
#include "server/storage/PrivateFiles.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace corvel::server {

bool MakePrivateFolder(const QString& folder) {
    // mkpath also succeeds when the folder exists; the chmod then narrows an existing folder as
    // well.
    return QDir().mkpath(folder) && ::chmod(QFile::encodeName(folder).constData(), 0700) == 0;
}

bool MakePrivateDatabaseFiles(const QString& databasePath) {
    const QByteArray path = QFile::encodeName(databasePath);
    // Created with the mode it keeps, never readable by others for a moment.
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    // An existing file keeps its old mode under O_CREAT, so it is narrowed explicitly.
    const bool ok = ::fchmod(fd, 0600) == 0;
    ::close(fd);
    for (const char* suffix : {"-wal", "-shm"}) {
        const QByteArray companion = path + suffix;
        // A companion that does not exist is not an error. One that exists but cannot be narrowed
        // fails the call.
        if (::access(companion.constData(), F_OK) == 0 && ::chmod(companion.constData(), 0600) != 0)
            return false;
    }
    return ok;
}

} // namespace corvel::server
