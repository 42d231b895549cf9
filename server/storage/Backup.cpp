/*
 * Makes a standalone copy of a live SQLite database through the online backup API, in its own
 * process. BackupDatabase first calls RunByOwner and refuses any target that is the database
 * itself or its -wal or -shm file. It then opens the source read-only and copies every page into a
 * temporary file beside the target. The copy is switched to a rollback journal, verified with
 * quick_check, and renamed over the target. Connection closes each handle on every early return,
 * and QTemporaryFile deletes the partial file unless the rename has succeeded.
 */
#include "server/storage/Backup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <pwd.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace corvel::server {

namespace {

// Closes a connection when it goes out of scope.
struct Connection {
    // sqlite3_close on a null handle does nothing, so a failed open needs no special case.
    sqlite3* db = nullptr;
    ~Connection() { sqlite3_close(db); }
    QString message() const {
        // When opening fails without giving back a handle, SQLite could not allocate one, so there
        // is no message to read from it.
        return db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory");
    }
};

QString OwnerName(uid_t uid) {
    const passwd* entry = ::getpwuid(uid);
    // A uid with no passwd entry is shown by its number.
    return entry ? QString::fromLocal8Bit(entry->pw_name) : QString::number(uid);
}

} // namespace

bool RunByOwner(const QString& source, const QString& option, QString& error) {
    struct stat info {};
    // A missing or unreadable database stops here, with the system's reason in the error.
    if (::stat(QFile::encodeName(source).constData(), &info) != 0) {
        error =
            QStringLiteral("no database at %1: %2").arg(source, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    // Only root is refused, and only for a database owned by another user; ordinary users and
    // root-owned files pass.
    if (::geteuid() != 0 || info.st_uid == 0) return true;
    const QString owner = OwnerName(info.st_uid);
    error = QStringLiteral("run it as the database's owner %1, for example: runuser -u %1 -- "
                           "corvel-server %2 ...")
                .arg(owner, option);
    return false;
}

namespace {

bool SameFile(const QString& a, const QString& b) {
    // The absolute-path comparison catches a target that does not exist yet. The canonical
    // comparison resolves symlinks and "..", but only when b exists, because a missing file's
    // canonical path is empty and two empty paths would match.
    return QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath() ||
           (QFileInfo::exists(b) && QFileInfo(a).canonicalFilePath() == QFileInfo(b).canonicalFilePath());
}

bool CopyPages(sqlite3* from, sqlite3* to, QString& error) {
    // Copies the main database of the source into the main database of the target.
    sqlite3_backup* backup = sqlite3_backup_init(to, "main", from, "main");
    if (!backup) {
        error = QString::fromUtf8(sqlite3_errmsg(to));
        return false;
    }
    // All pages in one step: one read transaction, one consistent state.
    int rc = SQLITE_OK;
    // A busy or locked source is retried up to 100 times, 50 ms apart, which is about 5 seconds in
    // all.
    for (int attempt = 0; attempt < 100; ++attempt) {
        rc = sqlite3_backup_step(backup, -1);
        if (rc != SQLITE_BUSY && rc != SQLITE_LOCKED) break;
        sqlite3_sleep(50);
    }
    // finish always runs, so the backup object is freed even after a failed step.
    sqlite3_backup_finish(backup);
    // After the retries run out, rc is still BUSY or LOCKED, and that code is what the error
    // reports.
    if (rc != SQLITE_DONE) {
        error = QString::fromUtf8(sqlite3_errstr(rc));
        return false;
    }
    return true;
}

bool QuickCheck(sqlite3* db) {
    sqlite3_stmt* stmt = nullptr;
    bool ok = false;
    if (sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
        ok = std::strcmp(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "ok") == 0;
    sqlite3_finalize(stmt);
    return ok;
}

} // namespace

bool BackupDatabase(const QString& source, const QString& target, QString& error) {
    if (!RunByOwner(source, QStringLiteral("--backup FILE"), error)) return false;
    const QString wal = source + QStringLiteral("-wal");
    const QString shm = source + QStringLiteral("-shm");
    for (const QString& live : {source, wal, shm}) {
        if (SameFile(target, live)) {
            error = QStringLiteral("the backup cannot replace the live database %1").arg(live);
            return false;
        }
    }

    Connection from;
    if (sqlite3_open_v2(QFile::encodeName(source).constData(), &from.db, SQLITE_OPEN_READONLY, nullptr) !=
        SQLITE_OK) {
        error = QStringLiteral("cannot open %1: %2").arg(source, from.message());
        return false;
    }
    // Reads wait up to 5 seconds for a lock the server holds before giving up.
    sqlite3_busy_timeout(from.db, 5000);

    const QFileInfo targetInfo(target);
    // Private from the start: the copy holds password hashes.
    QTemporaryFile partial(
        targetInfo.absoluteDir().filePath(QStringLiteral(".%1.XXXXXX").arg(targetInfo.fileName())));
    if (!partial.open()) {
        error = QStringLiteral("cannot write %1: %2").arg(target, partial.errorString());
        return false;
    }
    const QString partialPath = partial.fileName();
    // The file is closed so that SQLite can open it by path. An empty file opens as an empty
    // database, so no create flag is needed. The QTemporaryFile object stays alive so the file is
    // removed on any failure below.
    partial.close();

    {
        // This scope closes the copy before the rename, so the file is complete when it takes the
        // target's name.
        Connection to;
        if (sqlite3_open_v2(QFile::encodeName(partialPath).constData(), &to.db, SQLITE_OPEN_READWRITE,
                            nullptr) != SQLITE_OK) {
            error = QStringLiteral("cannot write %1: %2").arg(target, to.message());
            return false;
        }
        QString copyError;
        if (!CopyPages(from.db, to.db, copyError)) {
            error = QStringLiteral("cannot copy %1 to %2: %3").arg(source, target, copyError);
            return false;
        }
        // The copy stands alone: no -wal file needed beside it.
        if (sqlite3_exec(to.db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr) != SQLITE_OK ||
            !QuickCheck(to.db)) {
            error = QStringLiteral("the copy in %1 does not check out: %2").arg(target, to.message());
            return false;
        }
    }
    // rename replaces an existing target in one step, so a reader sees either the old backup or
    // the new one.
    if (std::rename(QFile::encodeName(partialPath).constData(), QFile::encodeName(target).constData()) != 0) {
        error =
            QStringLiteral("cannot write %1: %2").arg(target, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    // The file now lives under the target's name, so the temporary file must no longer try to
    // remove it.
    partial.setAutoRemove(false);
    return true;
}

} // namespace corvel::server
