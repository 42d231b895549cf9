/*
 * Stores one world in SQLite: accounts, characters with their inventories, bans, settings,
 * definitions as compact JSON, and maps as encoded blobs. Statement wraps one prepared statement
 * and keeps the first failure in failed_, so a chain of binds and steps can be checked once at its
 * end. Database::open switches to WAL, applies the schema, adds columns that came later, rebuilds
 * old tables to use AUTOINCREMENT, and only then turns foreign keys on. Transaction nests through
 * one savepoint name, so a method that opens one, such as saveCharacter, joins the unit of a
 * caller such as createCharacter. Seeded maps get a revision from their content, and each saveMap
 * adds one.
 */
#include "server/storage/Database.h"

#include <sqlite3.h>

#include <QJsonDocument>

#include "model/MapFile.h"

namespace corvel::server {

Statement::Statement(sqlite3* db, const char* sql) {
    // A null connection or a failed prepare leaves stmt_ null and failed_ set. Every bind after
    // that does nothing, and every step returns false.
    if (!db || sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) {
        stmt_ = nullptr;
        failed_ = true;
    }
}

Statement::~Statement() {
    sqlite3_finalize(stmt_);
}

// Indices start at 1 and match the ?1, ?2 placeholders in the SQL.
Statement& Statement::bind(int index, std::int64_t value) {
    if (stmt_ && sqlite3_bind_int64(stmt_, index, value) != SQLITE_OK) failed_ = true;
    return *this;
}

// SQLITE_TRANSIENT makes SQLite copy the bytes at once, so the string_view need not outlive the
// call. The explicit length keeps any embedded zero bytes and needs no terminator.
Statement& Statement::bind(int index, std::string_view text) {
    if (stmt_ && sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()),
                                   SQLITE_TRANSIENT) != SQLITE_OK)
        failed_ = true;
    return *this;
}

Statement& Statement::bindBlob(int index, const void* data, std::size_t size) {
    if (stmt_ && sqlite3_bind_blob(stmt_, index, data, static_cast<int>(size), SQLITE_TRANSIENT) != SQLITE_OK)
        failed_ = true;
    return *this;
}

// Returns true once for each row. It returns false both at the end and on an error, and failed()
// tells the two apart. After a failure it never steps again.
bool Statement::step() {
    if (!stmt_ || failed_) return false;
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) failed_ = true;
    return false;
}

void Statement::reset() {
    // Rewinds the statement so it can run again. The bound values stay until they are rebound, and
    // failed_ is not cleared.
    if (stmt_) sqlite3_reset(stmt_);
}

bool Statement::run() {
    // Any rows are stepped through and discarded; the result is true only if the statement ended
    // without error.
    while (step()) {}
    return !failed_;
}

std::int64_t Statement::integer(int column) const {
    return sqlite3_column_int64(stmt_, column);
}

std::string Statement::text(int column) const {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    // The length comes from column_bytes, so embedded zero bytes are kept. A NULL column gives an
    // empty string.
    return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column))) : std::string();
}

std::vector<std::uint8_t> Statement::blob(int column) const {
    const auto* p = static_cast<const std::uint8_t*>(sqlite3_column_blob(stmt_, column));
    const int n = sqlite3_column_bytes(stmt_, column);
    // SQLite returns a null pointer for a zero-length blob, and that becomes an empty vector.
    return p ? std::vector<std::uint8_t>(p, p + n) : std::vector<std::uint8_t>();
}

namespace {

// Every statement is IF NOT EXISTS, so the schema runs harmlessly on each open. NOCASE names make
// "Ann" and "ann" collide on UNIQUE. Deleting an account cascades to its characters and their
// inventory, its ban and its login. Deleting a lease cascades to its logins and password checks.
// The cascades act only while foreign_keys is on.
const char* const kSqliteSchema = R"sql(
CREATE TABLE IF NOT EXISTS accounts(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  name TEXT NOT NULL UNIQUE COLLATE NOCASE,
  password_hash TEXT NOT NULL,
  created INTEGER NOT NULL DEFAULT (strftime('%s','now')));
CREATE TABLE IF NOT EXISTS characters(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  slot INTEGER NOT NULL CHECK (slot BETWEEN 1 AND 3),
  name TEXT NOT NULL UNIQUE COLLATE NOCASE,
  sex INTEGER NOT NULL, class INTEGER NOT NULL, sprite INTEGER NOT NULL,
  level INTEGER NOT NULL, exp INTEGER NOT NULL, access INTEGER NOT NULL,
  map INTEGER NOT NULL, x INTEGER NOT NULL, y INTEGER NOT NULL, dir INTEGER NOT NULL,
  hp INTEGER NOT NULL, mp INTEGER NOT NULL, sp INTEGER NOT NULL,
  str INTEGER NOT NULL, def INTEGER NOT NULL, speed INTEGER NOT NULL, magi INTEGER NOT NULL,
  points INTEGER NOT NULL,
  worn1 INTEGER NOT NULL, worn2 INTEGER NOT NULL, worn3 INTEGER NOT NULL, worn4 INTEGER NOT NULL,
  spells BLOB NOT NULL,
  mark_seconds INTEGER NOT NULL DEFAULT 0,
  UNIQUE (account_id, slot));
CREATE TABLE IF NOT EXISTS inventory(
  character_id INTEGER NOT NULL REFERENCES characters(id) ON DELETE CASCADE,
  slot INTEGER NOT NULL, num INTEGER NOT NULL, value INTEGER NOT NULL, dur INTEGER NOT NULL,
  PRIMARY KEY (character_id, slot));
CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY, value TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS definitions(
  kind TEXT NOT NULL, num INTEGER NOT NULL, data TEXT NOT NULL, PRIMARY KEY (kind, num));
CREATE TABLE IF NOT EXISTS maps(num INTEGER PRIMARY KEY, revision INTEGER NOT NULL, data BLOB NOT NULL);
CREATE TABLE IF NOT EXISTS bans(
  account_id INTEGER PRIMARY KEY REFERENCES accounts(id) ON DELETE CASCADE,
  character TEXT NOT NULL,
  banned_by TEXT NOT NULL,
  banned_at INTEGER NOT NULL DEFAULT (strftime('%s','now')));
CREATE TABLE IF NOT EXISTS world_leases(
  lease TEXT PRIMARY KEY, world TEXT NOT NULL, alive_until INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS logins(
  account_id INTEGER PRIMARY KEY REFERENCES accounts(id) ON DELETE CASCADE,
  lease TEXT NOT NULL REFERENCES world_leases(lease) ON DELETE CASCADE);
CREATE TABLE IF NOT EXISTS login_failures(
  name_key TEXT PRIMARY KEY, failures INTEGER NOT NULL, last_ms INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS password_checks(
  name_key TEXT NOT NULL,
  lease TEXT NOT NULL REFERENCES world_leases(lease) ON DELETE CASCADE,
  running INTEGER NOT NULL,
  PRIMARY KEY (name_key, lease));
)sql";

// This order is the order readCharacter reads in, index by index: slot is column 2, which
// characters() also relies on, spells is 26 and mark_seconds is 27.
const char* const kCharacterColumns =
    "id, account_id, slot, name, sex, class, sprite, level, exp, access, map, x, y, dir, hp, mp, sp, "
    "str, def, speed, magi, points, worn1, worn2, worn3, worn4, spells, mark_seconds";

// Text bytes that cannot travel in a field are replaced, so a stored map always goes out whole.
void MakeWireSafe(MapRecord& map) {
    // The name is edited as raw bytes: each separator becomes a space and each terminator becomes
    // '?'.
    std::string name(map.Name.raw());
    for (char& c : name) {
        if (c == FIELD_SEPARATOR) c = ' ';
        if (c == MESSAGE_TERMINATOR) c = '?';
    }
    map.Name = name;
}

// Whether the table's ids are never handed out again (AUTOINCREMENT).
bool KeepsIdsUnique(sqlite3* db, const char* table) {
    Statement s(db, "SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?1");
    s.bind(1, std::string_view(table));
    // The table's stored CREATE statement is searched for the keyword; a missing table counts as
    // not unique.
    return s.step() && s.text(0).find("AUTOINCREMENT") != std::string::npos;
}

// Rebuilds a table made before ids were kept unique under its layout in kSqliteSchema,
// keeping every row and id.
bool RebuildWithUniqueIds(Database& db, const char* table) {
    // The column list is cut from kSqliteSchema between the table's CREATE head and the first ");"
    // after it. For accounts that first ");" comes right after the default's closing "))", so the
    // parentheses in the cut text stay balanced.
    const std::string schema(kSqliteSchema);
    const std::string head = std::string("CREATE TABLE IF NOT EXISTS ") + table + "(";
    const std::size_t start = schema.find(head);
    const std::size_t end = schema.find(");", start);
    if (start == std::string::npos || end == std::string::npos) return false;
    const std::string fresh = std::string(table) + "_fresh";
    const std::string create =
        "CREATE TABLE " + fresh + "(" + schema.substr(start + head.size(), end - start - head.size()) + ")";
    // SELECT * relies on the old table having the same columns in the same order. open runs
    // addMissingColumns first, so mark_seconds is already last in characters, as it is in the
    // schema. Ids are copied explicitly, and SQLite raises the AUTOINCREMENT sequence to the
    // highest id inserted.
    const std::string copy = "INSERT INTO " + fresh + " SELECT * FROM " + table;
    const std::string drop = std::string("DROP TABLE ") + table;
    const std::string rename = "ALTER TABLE " + fresh + " RENAME TO " + table;
    // Foreign keys are off here, so DROP cascades nothing. After the rename, the other tables'
    // references to this name reach the rebuilt table.
    return db.exec(create.c_str()) && db.exec(copy.c_str()) && db.exec(drop.c_str()) &&
           db.exec(rename.c_str());
}

} // namespace

std::int32_t ContentRevision(const MapRecord& map) {
    // The revision is zeroed before hashing, so the result depends on the content alone, and an
    // unchanged map always gets the same revision.
    MapRecord copy = map;
    copy.Revision = 0;
    const MapFileBytes bytes = EncodeMap(copy);
    std::uint32_t h = 2166136261u; // FNV-1a
    for (std::uint8_t b : bytes) {
        h ^= b;
        h *= 16777619u;
    }
    // Positive, and far below the int32 limit so later edits can keep counting up.
    return static_cast<std::int32_t>(h % 0x3FFFFFFFu) + 1;
}

// A savepoint opened outside a transaction begins one (deferred: no lock until the first
// write); inside one it nests. One name serves every level, as they close in reverse order.
Database::Transaction::Transaction(Database& db) : db_(db) {
    // open_ records whether the savepoint started. If it did not, commit returns false and the
    // destructor does nothing.
    open_ = db_.unitStep(UnitStep::Open);
}

Database::Transaction::~Transaction() {
    // ROLLBACK TO undoes the changes but keeps the savepoint open, so RELEASE must follow to close
    // it, and at the outer level to end the transaction.
    if (open_ && db_.unitStep(UnitStep::RollBack)) db_.unitStep(UnitStep::Release);
}

bool Database::Transaction::commit() {
    if (!open_) return false;
    // open_ is cleared first so the destructor never acts on a unit that has already been closed.
    open_ = false;
    // At an inner level, RELEASE only merges into the outer unit; only the outermost one writes to
    // the file.
    if (db_.unitStep(UnitStep::Release)) return true;
    // If the release fails, the unit is rolled back and released so that no transaction stays open
    // on the connection.
    if (db_.unitStep(UnitStep::RollBack)) db_.unitStep(UnitStep::Release);
    return false;
}

bool Database::unitStep(UnitStep step) {
    // Each statement is prepared once, cached in unitStatements_ under the step's enum value, and
    // reset after each run. The order of kSql must match the enum's values.
    static constexpr const char* kSql[] = {"SAVEPOINT unit", "RELEASE unit", "ROLLBACK TO unit"};
    const auto i = static_cast<std::size_t>(step);
    sqlite3_stmt*& stmt = unitStatements_[i];
    if (!stmt && sqlite3_prepare_v2(db_, kSql[i], -1, &stmt, nullptr) != SQLITE_OK) {
        stmt = nullptr;
        return false;
    }
    const int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    return rc == SQLITE_DONE;
}

Database::~Database() {
    // Cached statements are finalized first, because SQLite will not close a connection that still
    // has statements open.
    for (sqlite3_stmt* stmt : unitStatements_) sqlite3_finalize(stmt);
    sqlite3_close(db_);
}

bool Database::exec(const char* sql) {
    // sqlite3_exec runs every statement in the text, which is what applying the whole schema
    // needs.
    return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool Database::open(const std::string& path, std::string& error) {
    // NOMUTEX drops SQLite's per-connection lock, so only one thread may use this connection at a
    // time.
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        error = db_ ? sqlite3_errmsg(db_) : "out of memory";
        return false;
    }
    // Writes wait up to 2 seconds for another connection's lock, such as one held by a backup,
    // before failing as busy.
    sqlite3_busy_timeout(db_, 2000);
    {
        Statement wal(db_, "PRAGMA journal_mode=WAL");
        if (!wal.step() || wal.text(0) != "wal") {
            error = "cannot switch the database to WAL mode";
            return false;
        }
    }
    if (!exec("PRAGMA synchronous=NORMAL") || !exec(kSqliteSchema) || !addMissingColumns() ||
        !keepIdsUnique() || !exec("PRAGMA foreign_keys=ON")) {
        error = sqlite3_errmsg(db_);
        return false;
    }
    // The first call only records the current version, so later calls report changes made after
    // the open.
    changedElsewhere(); // from here on
    return true;
}

// Columns that came after a table was first made are added to a database made before them.
bool Database::addMissingColumns() {
    // A row here means the column already exists. If the query fails, no ALTER is tried and the
    // open fails.
    Statement s(db_, "SELECT 1 FROM pragma_table_info('characters') WHERE name = 'mark_seconds'");
    if (s.step()) return true;
    return !s.failed() && exec("ALTER TABLE characters ADD COLUMN mark_seconds INTEGER NOT NULL DEFAULT 0");
}

bool Database::keepIdsUnique() {
    if (KeepsIdsUnique(db_, "accounts") && KeepsIdsUnique(db_, "characters")) return true;
    // An id given out again would hand a new account what belonged to a deleted one. Tables
    // of an older layout are rebuilt once, with foreign keys off so no row is cascaded away.
    if (!exec("PRAGMA foreign_keys=OFF")) return false;
    Transaction t(*this);
    for (const char* table : {"accounts", "characters"})
        if (!KeepsIdsUnique(db_, table) && !RebuildWithUniqueIds(*this, table)) return false;
    // Any row from foreign_key_check is a reference the rebuild left dangling. Returning then lets
    // the Transaction destructor undo the rebuild.
    Statement check(db_, "PRAGMA foreign_key_check");
    if (check.step() || check.failed()) return false;
    return t.commit();
}

std::optional<AccountRow> Database::findAccount(std::string_view name) {
    // The match uses the column's NOCASE collation, so letter case does not matter.
    Statement s(db_, "SELECT id, name, password_hash FROM accounts WHERE name = ?1");
    s.bind(1, name);
    if (!s.step()) return std::nullopt;
    return AccountRow{s.integer(0), s.text(1), s.text(2)};
}

bool Database::createAccount(std::string_view name, std::string_view passwordHash) {
    Statement s(db_, "INSERT INTO accounts(name, password_hash) VALUES (?1, ?2)");
    s.bind(1, name).bind(2, passwordHash);
    return s.run();
}

bool Database::deleteAccount(std::int64_t id) {
    Statement s(db_, "DELETE FROM accounts WHERE id = ?1");
    s.bind(1, id);
    // Returns true only if exactly one row went; an unknown id gives false.
    return s.run() && sqlite3_changes(db_) == 1;
}

std::vector<AccountRow> Database::allAccounts() {
    std::vector<AccountRow> out;
    Statement s(db_, "SELECT id, name, password_hash FROM accounts ORDER BY id");
    while (s.step()) out.push_back(AccountRow{s.integer(0), s.text(1), s.text(2)});
    return out;
}

bool Database::keepAccount(std::int64_t id, std::string_view name) {
    // Any other account under this name is deleted, along with whatever cascades from it. The id
    // is then added with an empty hash, unless that id already exists; in that case its row,
    // including its name, is left as it is.
    Transaction t(*this);
    Statement old(db_, "DELETE FROM accounts WHERE name = ?2 AND id <> ?1");
    old.bind(1, id).bind(2, name);
    Statement add(db_, "INSERT OR IGNORE INTO accounts(id, name, password_hash) VALUES (?1, ?2, '')");
    add.bind(1, id).bind(2, name);
    return old.run() && add.run() && t.commit();
}

std::vector<std::int64_t> Database::accountIds() {
    std::vector<std::int64_t> out;
    Statement s(db_, "SELECT id FROM accounts ORDER BY id");
    while (s.step()) out.push_back(s.integer(0));
    return out;
}

std::int64_t Database::highestAccountId() {
    // The larger of the AUTOINCREMENT sequence and the current largest id counts, so an id given
    // out and then deleted still counts: a sequence of 12 with a largest id of 9 gives 12. An
    // empty table with no sequence gives 0.
    Statement s(db_, "SELECT MAX(COALESCE((SELECT seq FROM sqlite_sequence WHERE name = 'accounts'), 0), "
                     "COALESCE((SELECT MAX(id) FROM accounts), 0))");
    return s.step() ? s.integer(0) : 0;
}

bool Database::hasOwnAccounts() {
    // Once the accounts_moved marker is set, the answer is false whatever rows remain. Before
    // that, only rows with a non-empty hash count, which leaves out those keepAccount adds.
    Statement moved(db_, "SELECT 1 FROM settings WHERE key = 'accounts_moved'");
    if (moved.step()) return false;
    Statement s(db_, "SELECT 1 FROM accounts WHERE password_hash <> '' LIMIT 1");
    return s.step();
}

bool Database::markAccountsMoved() {
    return exec("INSERT OR REPLACE INTO settings(key, value) VALUES ('accounts_moved', '1')");
}

std::optional<CharacterRow> Database::readCharacter(Statement& s) {
    CharacterRow r;
    int c = 0;
    // c walks the columns in kCharacterColumns order; any change there must be made here too.
    r.id = s.integer(c++);
    r.accountId = s.integer(c++);
    r.slot = static_cast<int>(s.integer(c++));
    r.name = s.text(c++);
    for (int* f : {&r.sex, &r.classIndex, &r.sprite, &r.level}) *f = static_cast<int>(s.integer(c++));
    r.exp = s.integer(c++);
    for (int* f : {&r.access, &r.map, &r.x, &r.y, &r.dir}) *f = static_cast<int>(s.integer(c++));
    for (std::int32_t* f : {&r.hp, &r.mp, &r.sp}) *f = static_cast<std::int32_t>(s.integer(c++));
    for (int* f : {&r.str, &r.def, &r.speed, &r.magi, &r.points}) *f = static_cast<int>(s.integer(c++));
    for (auto& w : r.worn) w = static_cast<std::uint8_t>(s.integer(c++));
    const std::vector<std::uint8_t> spells = s.blob(c++);
    // Only as many spell bytes as both sides hold are copied. Any slots beyond a shorter blob keep
    // their default values.
    for (std::size_t i = 0; i < r.spells.size() && i < spells.size(); ++i) r.spells[i] = spells[i];
    r.markSeconds = static_cast<int>(s.integer(c++));

    Statement inv(db_, "SELECT slot, num, value, dur FROM inventory WHERE character_id = ?1");
    inv.bind(1, r.id);
    while (inv.step()) {
        // Inventory rows with a slot that find does not accept are skipped.
        if (InventorySlot* slot = r.inv.find(inv.integer(0))) {
            slot->Num = static_cast<std::uint8_t>(inv.integer(1));
            slot->Value = static_cast<std::int32_t>(inv.integer(2));
            slot->Dur = static_cast<std::int16_t>(inv.integer(3));
        }
    }
    return r;
}

std::array<std::optional<CharacterRow>, LIMIT_CHARACTERS> Database::characters(std::int64_t accountId) {
    std::array<std::optional<CharacterRow>, LIMIT_CHARACTERS> out;
    const std::string sql =
        std::string("SELECT ") + kCharacterColumns + " FROM characters WHERE account_id = ?1";
    Statement s(db_, sql.c_str());
    s.bind(1, accountId);
    while (s.step()) {
        const auto slot = s.integer(2);
        // Rows are placed by slot number, so slot 2 goes to out[1]. A slot outside 1 to
        // LIMIT_CHARACTERS is ignored.
        if (slot >= 1 && slot <= LIMIT_CHARACTERS) out[static_cast<std::size_t>(slot - 1)] = readCharacter(s);
    }
    return out;
}

bool Database::characterNameTaken(std::string_view name) {
    Statement s(db_, "SELECT 1 FROM characters WHERE name = ?1");
    s.bind(1, name);
    return s.step();
}

std::int64_t Database::createCharacter(const CharacterRow& r) {
    Transaction t(*this);
    // The 18 stats bind to ?4 to ?21 and the spells to ?22. The worn columns are written as 0, and
    // mark_seconds takes its default.
    Statement s(
        db_, "INSERT INTO characters(account_id, slot, name, sex, class, sprite, level, exp, access, map, x, "
             "y, dir, hp, mp, sp, str, def, speed, magi, points, worn1, worn2, worn3, worn4, spells) "
             "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, ?19, "
             "?20, ?21, 0, 0, 0, 0, ?22)");
    int i = 1;
    s.bind(1, r.accountId).bind(2, r.slot).bind(3, r.name);
    i = 4;
    for (std::int64_t v : {std::int64_t{r.sex}, std::int64_t{r.classIndex}, std::int64_t{r.sprite},
                           std::int64_t{r.level}, r.exp, std::int64_t{r.access}, std::int64_t{r.map},
                           std::int64_t{r.x}, std::int64_t{r.y}, std::int64_t{r.dir}, std::int64_t{r.hp},
                           std::int64_t{r.mp}, std::int64_t{r.sp}, std::int64_t{r.str}, std::int64_t{r.def},
                           std::int64_t{r.speed}, std::int64_t{r.magi}, std::int64_t{r.points}})
        s.bind(i++, v);
    s.bindBlob(i++, r.spells.data(), r.spells.size());
    if (!s.run()) return 0;
    // AUTOINCREMENT ids start at 1, so 0 can signal failure.
    const std::int64_t id = sqlite3_last_insert_rowid(db_);
    CharacterRow saved = r;
    saved.id = id;
    // saveCharacter writes the worn items, mark and inventory inside this same unit. If anything
    // fails, the destructor rolls back the insert too.
    if (!saveCharacter(saved) || !t.commit()) return 0;
    return id;
}

bool Database::deleteCharacter(std::int64_t id) {
    Statement s(db_, "DELETE FROM characters WHERE id = ?1");
    s.bind(1, id);
    // The character's inventory rows cascade with it. Returns false when no character has that id.
    return s.run() && sqlite3_changes(db_) == 1;
}

// The access level is not among them: only a staff command changes it (setCharacterAccess),
// so a character's row in memory never undoes one given while it played.
bool Database::updateCharacterRow(const CharacterRow& r) {
    // Parameters run from ?1 (the id) through ?2 to ?16 (the 15 stats), ?17 to ?20 (the worn
    // items) and ?21 (the spells) to ?22 (the mark). The name, slot, sex, class and account are
    // never rewritten. An id with no row still returns true.
    Statement s(db_, "UPDATE characters SET sprite=?2, level=?3, exp=?4, map=?5, x=?6, y=?7, dir=?8, "
                     "hp=?9, mp=?10, sp=?11, str=?12, def=?13, speed=?14, magi=?15, points=?16, worn1=?17, "
                     "worn2=?18, worn3=?19, worn4=?20, spells=?21, mark_seconds=?22 WHERE id=?1");
    int i = 1;
    s.bind(i++, r.id);
    for (std::int64_t v : {std::int64_t{r.sprite}, std::int64_t{r.level}, r.exp, std::int64_t{r.map},
                           std::int64_t{r.x}, std::int64_t{r.y}, std::int64_t{r.dir}, std::int64_t{r.hp},
                           std::int64_t{r.mp}, std::int64_t{r.sp}, std::int64_t{r.str}, std::int64_t{r.def},
                           std::int64_t{r.speed}, std::int64_t{r.magi}, std::int64_t{r.points}})
        s.bind(i++, v);
    for (std::uint8_t w : r.worn) s.bind(i++, std::int64_t{w});
    s.bindBlob(i++, r.spells.data(), r.spells.size());
    s.bind(i++, std::int64_t{r.markSeconds});
    return s.run();
}

bool Database::saveCharacter(const CharacterRow& r) {
    Transaction t(*this);
    bool ok = updateCharacterRow(r);
    // The inventory is replaced as a whole: every row is deleted, then each non-empty slot from 1
    // to LIMIT_INVENTORY is inserted.
    Statement clear(db_, "DELETE FROM inventory WHERE character_id = ?1");
    clear.bind(1, r.id);
    ok = ok && clear.run();
    Statement ins(db_,
                  "INSERT INTO inventory(character_id, slot, num, value, dur) VALUES (?1, ?2, ?3, ?4, ?5)");
    // The loop stops at the first failed insert, and the unit then rolls back everything,
    // including the row update.
    for (long slot = 1; ok && slot <= LIMIT_INVENTORY; ++slot) {
        const InventorySlot& inv = r.inv[slot];
        if (inv.Num == 0) continue;
        // The one prepared insert is rewound and rebound for each slot.
        ins.reset();
        ins.bind(1, r.id).bind(2, slot).bind(3, std::int64_t{inv.Num}).bind(4, std::int64_t{inv.Value});
        ins.bind(5, std::int64_t{inv.Dur});
        ok = ins.run();
    }
    return ok && t.commit();
}

std::optional<CharacterRow> Database::findCharacter(std::string_view name) {
    const std::string sql = std::string("SELECT ") + kCharacterColumns + " FROM characters WHERE name = ?1";
    Statement s(db_, sql.c_str());
    s.bind(1, name);
    if (!s.step()) return std::nullopt;
    return readCharacter(s);
}

bool Database::setCharacterAccess(std::int64_t characterId, int level) {
    Statement s(db_, "UPDATE characters SET access = ?2 WHERE id = ?1");
    s.bind(1, characterId).bind(2, std::int64_t{level});
    // Returns false when no character has that id.
    return s.run() && sqlite3_changes(db_) == 1;
}

std::optional<int> Database::characterAccess(std::int64_t characterId) {
    Statement s(db_, "SELECT access FROM characters WHERE id = ?1");
    s.bind(1, characterId);
    if (!s.step()) return std::nullopt;
    return static_cast<int>(s.integer(0));
}

int Database::highestAccess(std::int64_t accountId) {
    Statement s(db_, "SELECT MAX(access) FROM characters WHERE account_id = ?1");
    s.bind(1, accountId);
    // MAX over no rows is NULL, which reads as 0, so an account with no characters gives 0.
    return s.step() ? static_cast<int>(s.integer(0)) : 0;
}

bool Database::banAccount(std::int64_t accountId, std::string_view character, std::string_view bannedBy) {
    // Banning again replaces the row, so the character, the banner and the ban time are all
    // updated.
    Statement s(db_, "INSERT OR REPLACE INTO bans(account_id, character, banned_by) VALUES (?1, ?2, ?3)");
    s.bind(1, accountId).bind(2, character).bind(3, bannedBy);
    return s.run();
}

bool Database::accountBanned(std::int64_t accountId) {
    Statement s(db_, "SELECT 1 FROM bans WHERE account_id = ?1");
    s.bind(1, accountId);
    return s.step();
}

bool Database::unbanAccount(std::int64_t accountId) {
    Statement s(db_, "DELETE FROM bans WHERE account_id = ?1");
    s.bind(1, accountId);
    // Returns false when the account had no ban.
    return s.run() && sqlite3_changes(db_) == 1;
}

bool Database::changedElsewhere() {
    // data_version changes when another connection commits to the file, not when this connection
    // does.
    Statement s(db_, "PRAGMA data_version");
    if (!s.step()) return false;
    const std::int64_t version = s.integer(0);
    // Until a version has been recorded (dataVersion_ below 0), a call only records it and reports
    // no change.
    const bool changed = dataVersion_ >= 0 && version != dataVersion_;
    dataVersion_ = version;
    return changed;
}

std::vector<BanRow> Database::bans() {
    std::vector<BanRow> out;
    // The join leaves out bans whose account row is gone. The oldest bans come first, ties ordered
    // by account name.
    Statement s(db_, "SELECT b.account_id, a.name, b.character, b.banned_by FROM bans b "
                     "JOIN accounts a ON a.id = b.account_id ORDER BY b.banned_at, a.name");
    while (s.step()) out.push_back(BanRow{s.integer(0), s.text(1), s.text(2), s.text(3)});
    return out;
}

bool Database::clearBans() {
    return exec("DELETE FROM bans");
}

std::string Database::messageOfTheDay() {
    Statement s(db_, "SELECT value FROM settings WHERE key = 'motd'");
    // With no message set, the result is an empty string.
    return s.step() ? s.text(0) : std::string();
}

bool Database::setMessageOfTheDay(std::string_view text) {
    Statement s(db_, "INSERT OR REPLACE INTO settings(key, value) VALUES ('motd', ?1)");
    s.bind(1, text);
    return s.run();
}

bool Database::saveCharacterState(const CharacterRow& row) {
    return updateCharacterRow(row);
}

bool Database::saveCharacterStates(const std::vector<const CharacterRow*>& rows) {
    Transaction t(*this);
    // Every row is saved in one unit. The first failure returns, and the Transaction destructor
    // undoes the earlier updates. Inventories are not touched.
    for (const CharacterRow* r : rows)
        if (!updateCharacterRow(*r)) return false;
    return t.commit();
}

bool Database::saveInventorySlot(std::int64_t characterId, long slot, const InventorySlot& item) {
    // A count of 0 means an empty slot, so its row is removed rather than stored.
    if (item.Num == 0) {
        Statement s(db_, "DELETE FROM inventory WHERE character_id = ?1 AND slot = ?2");
        s.bind(1, characterId).bind(2, slot);
        return s.run();
    }
    // The (character_id, slot) key makes this replace the slot's earlier row.
    Statement s(db_, "INSERT OR REPLACE INTO inventory(character_id, slot, num, value, dur) "
                     "VALUES (?1, ?2, ?3, ?4, ?5)");
    s.bind(1, characterId).bind(2, slot).bind(3, std::int64_t{item.Num}).bind(4, std::int64_t{item.Value});
    s.bind(5, std::int64_t{item.Dur});
    return s.run();
}

bool Database::worldSeeded() {
    Statement s(db_, "SELECT value FROM settings WHERE key = 'seeded'");
    // Only the value "1" counts as seeded.
    return s.step() && s.text(0) == "1";
}

bool Database::seedWorld(const WorldSource& source) {
    Transaction t(*this);
    // Definitions and maps are replaced wholesale, while accounts and characters stay. Because the
    // maps table was just emptied, a plain INSERT is enough below.
    if (!exec("DELETE FROM definitions") || !exec("DELETE FROM maps")) return false;
    Statement start(db_, "INSERT OR REPLACE INTO settings(key, value) VALUES ('start', ?1)");
    start.bind(1, QJsonDocument(source.start).toJson(QJsonDocument::Compact).toStdString());
    if (!start.run()) return false;
    // A world may come with its first message of the day; one set by staff is kept.
    if (!source.motd.empty() && messageOfTheDay().empty() && !setMessageOfTheDay(source.motd)) return false;
    for (const DefinitionSource& def : source.definitions) {
        Statement s(db_, "INSERT OR REPLACE INTO definitions(kind, num, data) VALUES (?1, ?2, ?3)");
        s.bind(1, KindName(def.kind)).bind(2, def.num);
        s.bind(3, QJsonDocument(def.data).toJson(QJsonDocument::Compact).toStdString());
        if (!s.run()) return false;
    }
    for (const auto& [num, record] : source.maps) {
        MapRecord map = record;
        MakeWireSafe(map);
        map.Revision = ContentRevision(map);
        // The revision is derived from the content after MakeWireSafe, so it matches the bytes
        // that are stored.
        const MapFileBytes bytes = EncodeMap(map);
        Statement s(db_, "INSERT INTO maps(num, revision, data) VALUES (?1, ?2, ?3)");
        s.bind(1, num).bind(2, map.Revision).bindBlob(3, bytes.data(), bytes.size());
        if (!s.run()) return false;
    }
    // The seeded marker is written last, in the same unit, so a failed seed leaves neither the
    // marker nor partial content.
    Statement seeded(db_, "INSERT OR REPLACE INTO settings(key, value) VALUES ('seeded', '1')");
    return seeded.run() && t.commit();
}

bool Database::loadWorld(World& world) {
    // Loading starts from an empty World, so nothing left from an earlier load remains.
    world = World{};
    {
        Statement s(db_, "SELECT value FROM settings WHERE key = 'start'");
        if (s.step())
            ApplyStart(world, QJsonDocument::fromJson(QByteArray::fromStdString(s.text(0))).object());
    }
    // Kinds are applied in this fixed order (classes, items, NPCs, shops, spells), each by number.
    const std::pair<const char*, DefinitionKind> kinds[] = {{"class", DefinitionKind::Class},
                                                            {"item", DefinitionKind::Item},
                                                            {"npc", DefinitionKind::Npc},
                                                            {"shop", DefinitionKind::Shop},
                                                            {"spell", DefinitionKind::Spell}};
    for (const auto& [name, kind] : kinds) {
        Statement s(db_, "SELECT num, data FROM definitions WHERE kind = ?1 ORDER BY num");
        s.bind(1, name);
        while (s.step()) {
            // JSON that does not parse gives an empty object, which is passed on as it is.
            DefinitionSource def{kind, static_cast<int>(s.integer(0)),
                                 QJsonDocument::fromJson(QByteArray::fromStdString(s.text(1))).object()};
            ApplyDefinition(world, def);
        }
    }
    Statement maps(db_, "SELECT num, revision, data FROM maps ORDER BY num");
    while (maps.step()) {
        const auto num = maps.integer(0);
        const std::vector<std::uint8_t> bytes = maps.blob(2);
        MapRecord map;
        // A map with an invalid number or bytes that do not decode is skipped; the stored revision
        // is kept for the rest.
        if (!ValidMapNumber(num) || !DecodeMap(bytes, map)) continue;
        map.Revision = static_cast<std::int32_t>(maps.integer(1));
        MakeWireSafe(map);
        world.maps[static_cast<int>(num)] = map;
    }
    // The load fails if the query broke off or if no map could be loaded.
    return !maps.failed() && !world.maps.empty();
}

bool Database::saveDefinition(const DefinitionSource& def) {
    // The (kind, num) key makes this replace an earlier definition of the same kind and number.
    Statement s(db_, "INSERT OR REPLACE INTO definitions(kind, num, data) VALUES (?1, ?2, ?3)");
    s.bind(1, KindName(def.kind)).bind(2, def.num);
    s.bind(3, QJsonDocument(def.data).toJson(QJsonDocument::Compact).toStdString());
    return s.run();
}

std::int32_t Database::saveMap(int num, MapRecord map) {
    Statement cur(db_, "SELECT revision FROM maps WHERE num = ?1");
    cur.bind(1, num);
    const std::int64_t old = cur.step() ? cur.integer(0) : 0;
    // The new revision is the stored one plus 1, starting at 1 for a new map; a seeded revision of
    // 5000 becomes 5001. At 0x7FFFFFFF it wraps to 1, so it never overflows int32.
    map.Revision = static_cast<std::int32_t>(old >= 0x7FFFFFFF ? 1 : old + 1);
    MakeWireSafe(map);
    const MapFileBytes bytes = EncodeMap(map);
    Statement s(db_, "INSERT OR REPLACE INTO maps(num, revision, data) VALUES (?1, ?2, ?3)");
    s.bind(1, num).bind(2, map.Revision).bindBlob(3, bytes.data(), bytes.size());
    // A failed write returns 0, which no successful save returns.
    return s.run() ? map.Revision : 0;
}

} // namespace corvel::server
