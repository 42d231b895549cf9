#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/Records.h"
#include "server/storage/AccountStore.h"
#include "server/world/World.h"

struct sqlite3;
struct sqlite3_stmt;

// The server's storage: accounts, characters and the world, in one SQLite
// file (WAL mode). Every value from outside reaches SQL only as a bound parameter.
namespace corvel::server {

// The database's file name in the server's data folder.
inline constexpr const char* DATABASE_FILE = "corvel.db";

struct CharacterRow {
    std::int64_t id = 0;
    std::int64_t accountId = 0;
    int slot = 0;
    std::string name;
    int sex = 0;
    int classIndex = 0;
    int sprite = 0;
    int level = 1;
    std::int64_t exp = 0;
    int access = 0;
    int map = 1, x = 0, y = 0, dir = 1;
    std::int32_t hp = 0, mp = 0, sp = 0;
    int str = 0, def = 0, speed = 0, magi = 0;
    int points = 0;
    // What is left of the mark of a player who hit another player, in seconds; 0 for none.
    // Kept with the character, so leaving the game does not clear it.
    int markSeconds = 0;
    Table<InventorySlot, 1, LIMIT_INVENTORY> inv;
    std::array<std::uint8_t, WORN_SLOTS> worn{};
    std::array<std::uint8_t, LIMIT_PLAYER_SPELLS> spells{};
};

// One prepared statement; finalized when it goes out of scope.
class Statement {
public:
    Statement(sqlite3* db, const char* sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool ok() const { return stmt_ != nullptr; }
    Statement& bind(int index, std::int64_t value);
    Statement& bind(int index, std::string_view text);
    Statement& bindBlob(int index, const void* data, std::size_t size);
    // True while a row is available; false when done or on an error (see failed()).
    bool step();
    // Runs the statement to completion; true when it succeeded.
    bool run();
    // Makes the statement ready to run again with new bindings.
    void reset();
    bool failed() const { return failed_; }

    std::int64_t integer(int column) const;
    std::string text(int column) const;
    std::vector<std::uint8_t> blob(int column) const;

private:
    sqlite3_stmt* stmt_ = nullptr;
    bool failed_ = false;
};

class Database {
public:
    // Writes made while one lives land together: after a crash at any moment, all of them or
    // none. One opened while another lives joins it (its writes land with the outer one's);
    // going out of scope without commit() takes back what was written since it opened.
    class Transaction {
    public:
        explicit Transaction(Database& db);
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;
        bool commit();

    private:
        Database& db_;
        bool open_ = false;
    };

    Database() = default;
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Opens or creates the file and its tables. On failure `error` tells why.
    bool open(const std::string& path, std::string& error);
    sqlite3* handle() const { return db_; }
    bool exec(const char* sql);

    // Accounts. Names compare without regard to letter case.
    std::optional<AccountRow> findAccount(std::string_view name);
    // False when the name is taken (or the write failed).
    bool createAccount(std::string_view name, std::string_view passwordHash);
    bool deleteAccount(std::int64_t id);
    // Every account in the file (for moving them to a shared store).
    std::vector<AccountRow> allAccounts();
    // With a shared account store, the file keeps a row without a password for each account
    // that played here, so its characters have an owner: made at login, under the shared id
    // (a row of that name under another id was of a deleted account, and goes with its characters).
    bool keepAccount(std::int64_t id, std::string_view name);
    std::vector<std::int64_t> accountIds();
    // The highest id an account of this file ever had, deleted ones included.
    std::int64_t highestAccountId();
    // Whether the file holds accounts of its own (with passwords) that were never moved away.
    bool hasOwnAccounts();
    bool markAccountsMoved();

    // Characters of an account by slot (index 0 is slot 1).
    std::array<std::optional<CharacterRow>, LIMIT_CHARACTERS> characters(std::int64_t accountId);
    bool characterNameTaken(std::string_view name);
    // The new row's id, or 0 when the name or slot is taken.
    std::int64_t createCharacter(const CharacterRow& row);
    bool deleteCharacter(std::int64_t id);
    // Writes position, vitals, statistics, inventory, worn items and spells.
    // Not the access level: that changes only through setCharacterAccess, so a
    // level given while the character plays is not undone by its next save.
    bool saveCharacter(const CharacterRow& row);
    // Any account's character by name (letter case does not matter).
    std::optional<CharacterRow> findCharacter(std::string_view name);
    bool setCharacterAccess(std::int64_t characterId, int level);
    // The stored access level of a character; nullopt when it is gone.
    std::optional<int> characterAccess(std::int64_t characterId);
    // The highest access level among an account's characters (0 for none): what the account
    // may do as staff, whichever of its characters is named.
    int highestAccess(std::int64_t accountId);

    // Bans, by account.
    bool banAccount(std::int64_t accountId, std::string_view character, std::string_view bannedBy);
    bool accountBanned(std::int64_t accountId);
    // Lifts the ban of an account; false when it was not banned (or the write failed).
    bool unbanAccount(std::int64_t accountId);
    std::vector<BanRow> bans();
    bool clearBans();

    // The message of the day; empty when there is none.
    std::string messageOfTheDay();
    bool setMessageOfTheDay(std::string_view text);
    // Writes everything but the inventory: position, vitals, experience,
    // statistics, worn items and spells. One small transaction.
    bool saveCharacterState(const CharacterRow& row);
    // The same for many characters in one transaction.
    bool saveCharacterStates(const std::vector<const CharacterRow*>& rows);
    // Writes one inventory slot of a character (an empty one is removed).
    bool saveInventorySlot(std::int64_t characterId, long slot, const InventorySlot& item);

    // Whether another connection (the operator's command line, say) has written to the
    // database since the last call (or since it was opened).
    bool changedElsewhere();

    // The world: seeded once, then read at every start.
    bool worldSeeded();
    bool seedWorld(const WorldSource& source);
    bool loadWorld(World& world);
    // Stores a changed item, NPC, shop or spell definition in place of the old one.
    bool saveDefinition(const DefinitionSource& def);
    // Stores a changed map with its revision raised by one; returns the new revision.
    std::int32_t saveMap(int num, MapRecord map);

private:
    std::optional<CharacterRow> readCharacter(Statement& s);
    bool keepIdsUnique();
    bool updateCharacterRow(const CharacterRow& row);
    bool addMissingColumns();
    // The steps of a Transaction, each statement prepared once: every request opens one.
    enum class UnitStep { Open, Release, RollBack };
    bool unitStep(UnitStep step);
    sqlite3* db_ = nullptr;
    std::array<sqlite3_stmt*, 3> unitStatements_{};
    std::int64_t dataVersion_ = -1;
};

// A revision for a map seeded from content: derived from the content, so a
// rebuilt database does not hand out a revision that an old cache already
// holds for different content.
std::int32_t ContentRevision(const MapRecord& map);

} // namespace corvel::server
