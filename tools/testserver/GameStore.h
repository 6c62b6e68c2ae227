#pragma once
// The test server's store: every account's town in one SQLite database (a file under the data
// folder, or in memory), in WAL mode so an answered action survives the process being killed.
// The schema comes from a file of numbered versions; a store of an older version is brought up
// to date at open, one of a newer version is refused. One connection, used by one action at a
// time: an action holds the store (StoreTransaction) from its first read to its commit.
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "StoreStatement.h"

struct sqlite3;
struct sqlite3_stmt;

namespace server {
class GameStore {
public:
    // The in-memory location, for a store that ends with the process.
    static constexpr const char* kInMemory = ":memory:";
    // The store's file name inside a data folder.
    static constexpr const char* kFileName = "town.sqlite";

    GameStore() = default;
    ~GameStore();
    GameStore(const GameStore&) = delete;
    GameStore& operator=(const GameStore&) = delete;

    // Opens (creating) the database at `location` and applies the schema text's versions past the
    // stored one. "" on success, else a message for the person who started the server.
    std::string Open(const std::string& location, const std::string& schemaText);
    // The version the store is at, and the newest one the schema text has.
    int Version() const { return version_; }
    static int NewestVersion(const std::string& schemaText);

    // A statement from the cache (prepared once per text); invalid when the text does not prepare.
    StoreStatement Query(const std::string& sql);
    // The next number of a sequence of the account ("fobject", "dragon", ...), stored at once so
    // it is never given twice, even after a deleted record. `floor` is the least number to give.
    int64_t NextNumber(int64_t account, const std::string& sequence, int64_t floor = 1);

    // Whether a statement failed to prepare (a table the schema lacks) since the flag was cleared;
    // a transaction that saw it is rolled back.
    bool PrepareFailed() const { return prepareFailed_; }
    void ClearPrepareFailed() { prepareFailed_ = false; }
    // Rows the last INSERT, UPDATE or DELETE changed.
    int Changes() const;
    // Held by an action for its whole run; recursive so an action's parts may take it again.
    std::recursive_mutex& Mutex() { return mutex_; }
    // Runs one statement without results (BEGIN, COMMIT ...); false on an error.
    bool Execute(const std::string& sql);

private:
    struct Section {
        int version = 0;
        std::string sql;
    };
    static std::vector<Section> Sections(const std::string& schemaText);
    std::string Migrate(const std::string& schemaText);

    sqlite3* db_ = nullptr;
    int version_ = 0;
    bool prepareFailed_ = false;
    std::recursive_mutex mutex_;
    std::map<std::string, sqlite3_stmt*> statements_;
};
}  // namespace server
