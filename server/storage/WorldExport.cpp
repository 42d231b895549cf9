/*
 * Copies the world held in a server database into a world folder. ExportWorld checks the target,
 * then opens the database read-only, and ReadWorld loads its settings, definitions and maps into a
 * World within one read transaction. WriteWorldFiles writes world.json and the map files into a
 * hidden temporary folder beside the target, and a single rename moves that folder into place, so
 * the target appears whole or not at all. A failing step returns false with its reason in `error`,
 * and the temporary folder goes with it.
 */
#include "server/storage/WorldExport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>
#include <QTemporaryDir>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sqlite3.h>
#include <string>

#include "model/MapFile.h"
#include "server/storage/Backup.h"
#include "server/storage/Database.h"
#include "server/world/WorldFile.h"

namespace corvel::server {

namespace {

// Closes a connection when it goes out of scope.
struct ReadOnlyConnection {
    sqlite3* db = nullptr;
    // sqlite3_close takes a null handle as a harmless no-op, so this works whether or not the open
    // succeeded.
    ~ReadOnlyConnection() { sqlite3_close(db); }
    QString message() const {
        // sqlite3_open_v2 leaves the handle null only when it could not allocate one, hence the
        // fixed text.
        return db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory");
    }
};

bool FolderMayReceiveWorld(const QString& folder, QString& error) {
    const QFileInfo info(folder);
    if (!info.exists()) return true;
    if (!info.isDir()) {
        error = QStringLiteral("%1 exists and is not a folder").arg(folder);
        return false;
    }
    // Hidden and system entries count as well, so a folder holding only a dot-file is still
    // refused.
    if (!QDir(folder).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
        error = QStringLiteral("%1 exists and is not empty: name a new or an empty folder").arg(folder);
        return false;
    }
    return true;
}

// Reads the world and its message of the day in one read transaction. `defined`
// lists the item, NPC, shop and spell definitions the database holds, in kind
// and number order.
bool ReadWorld(sqlite3* db, World& world, std::vector<DefinedEntry>& defined, std::string& motd,
               QString& error) {
    // Outside a transaction each SELECT would see the database as it stood at that moment. The
    // explicit BEGIN makes every read below see one and the same state.
    if (sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK) {
        error = QString::fromUtf8(sqlite3_errmsg(db));
        return false;
    }
    world = World{};
    bool ok = true;
    {
        Statement start(db, "SELECT value FROM settings WHERE key = 'start'");
        if (start.step())
            ApplyStart(world, QJsonDocument::fromJson(QByteArray::fromStdString(start.text(0))).object());
        // Each statement is checked after its last step, so a read error anywhere ends with ok
        // false, while the remaining reads still run.
        ok = ok && start.ok() && !start.failed();
        Statement message(db, "SELECT value FROM settings WHERE key = 'motd'");
        motd = message.step() ? message.text(0) : std::string();
        ok = ok && message.ok() && !message.failed();

        const std::pair<const char*, DefinitionKind> kinds[] = {{"class", DefinitionKind::Class},
                                                                {"item", DefinitionKind::Item},
                                                                {"npc", DefinitionKind::Npc},
                                                                {"shop", DefinitionKind::Shop},
                                                                {"spell", DefinitionKind::Spell}};
        for (const auto& [name, kind] : kinds) {
            Statement s(db, "SELECT num, data FROM definitions WHERE kind = ?1 ORDER BY num");
            s.bind(1, name);
            while (s.step()) {
                const DefinitionSource def{
                    kind, static_cast<int>(s.integer(0)),
                    QJsonDocument::fromJson(QByteArray::fromStdString(s.text(1))).object()};
                // Classes are applied but not listed, and a definition that ApplyDefinition
                // refuses is left out, so `defined` names only entries that reached the world.
                if (ApplyDefinition(world, def) && kind != DefinitionKind::Class)
                    defined.emplace_back(kind, def.num);
            }
            ok = ok && s.ok() && !s.failed();
        }

        Statement maps(db, "SELECT num, data FROM maps ORDER BY num");
        while (maps.step()) {
            const auto num = maps.integer(0);
            MapRecord map;
            // A row whose number is outside the valid range, or whose blob does not decode, is
            // skipped rather than failing the read.
            if (ValidMapNumber(num) && DecodeMap(maps.blob(1), map)) world.maps[static_cast<int>(num)] = map;
        }
        ok = ok && maps.ok() && !maps.failed();
    }
    if (!ok) error = QString::fromUtf8(sqlite3_errmsg(db));
    // COMMIT runs after a failure as well, which ends the read transaction; nothing was written,
    // so it changes nothing.
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    return ok;
}

bool WriteFile(const QString& path, const QByteArray& bytes, QString& error) {
    QFile file(path);
    // A short write counts as a failure, and so does a failed flush.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush()) {
        error = QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

// The world's files in `folder`: world.json, and maps/ with one file per map.
bool WriteWorldFiles(const QString& folder, const World& world, const std::vector<DefinedEntry>& defined,
                     std::string_view motd, QString& error) {
    const QDir dir(folder);
    if (!dir.mkpath(QStringLiteral("maps"))) {
        error = QStringLiteral("cannot make %1").arg(dir.filePath(QStringLiteral("maps")));
        return false;
    }
    if (!WriteFile(dir.filePath(QStringLiteral("world.json")), WorldFileText(world, defined, motd), error))
        return false;
    for (const auto& [num, stored] : world.maps) {
        // The revision a server seeded from this folder gives the map: a second export is the same bytes.
        MapRecord map = stored;
        map.Revision = ContentRevision(map);
        const MapFileBytes bytes = EncodeMap(map);
        const QByteArray data(reinterpret_cast<const char*>(bytes.data()),
                              static_cast<qsizetype>(bytes.size()));
        // The first map that cannot be written stops the loop, and the maps after it are left
        // unwritten.
        if (!WriteFile(dir.filePath(MapFileName(num)), data, error)) return false;
    }
    return true;
}

} // namespace

bool ExportWorld(const QString& database, const QString& folder, QString& error) {
    if (!FolderMayReceiveWorld(folder, error)) return false;
    if (!RunByOwner(database, QStringLiteral("--export-world DIR"), error)) return false;

    ReadOnlyConnection source;
    if (sqlite3_open_v2(QFile::encodeName(database).constData(), &source.db, SQLITE_OPEN_READONLY, nullptr) !=
        SQLITE_OK) {
        error = QStringLiteral("cannot open %1: %2").arg(database, source.message());
        return false;
    }
    // Waits up to five seconds for a lock held by a running server, instead of failing at once
    // with SQLITE_BUSY.
    sqlite3_busy_timeout(source.db, 5000);
    World world;
    std::vector<DefinedEntry> defined;
    std::string motd;
    QString readError;
    if (!ReadWorld(source.db, world, defined, motd, readError)) {
        error = QStringLiteral("cannot read the world in %1: %2").arg(database, readError);
        return false;
    }
    // ReadWorldFolder refuses a world.json that names no map, so a folder written without one
    // could not seed a server.
    if (world.maps.empty()) {
        error = QStringLiteral("%1 holds no map").arg(database);
        return false;
    }

    const QFileInfo target(folder);
    // The parent must exist before the temporary folder can be made beside the target.
    if (!QDir().mkpath(target.absolutePath())) {
        error = QStringLiteral("cannot make %1").arg(target.absolutePath());
        return false;
    }
    // The temporary folder sits in the same parent, so the later rename stays on one file system.
    // The leading dot hides it on Unix-like systems, and QTemporaryDir fills in the XXXXXX.
    QTemporaryDir partial(
        QDir(target.absolutePath()).filePath(QStringLiteral(".%1.XXXXXX").arg(target.fileName())));
    if (!partial.isValid()) {
        error = QStringLiteral("cannot write beside %1: %2").arg(folder, partial.errorString());
        return false;
    }
    // On this failure or any later one, `partial` is removed when it goes out of scope.
    if (!WriteWorldFiles(partial.path(), world, defined, motd, error)) return false;
    // A world is for sharing: readable by others, like any folder made here.
    QFile::setPermissions(partial.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                              QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                              QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                              QFileDevice::ExeOther);
    // An empty folder of that name is replaced at once; one that filled meanwhile is not.
    if (std::rename(QFile::encodeName(partial.path()).constData(), QFile::encodeName(folder).constData()) !=
        0) {
        error =
            QStringLiteral("cannot write %1: %2").arg(folder, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    // The folder now lives under the target's name; without this call, the destructor would try to
    // remove the old temporary path.
    partial.setAutoRemove(false);
    return true;
}

} // namespace corvel::server
