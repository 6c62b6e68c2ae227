#pragma once
// The test server's store: every account's town in one SQLite database (a file under the data
// folder, or in memory), in WAL mode so an answered action survives the process being killed.
// The schema comes from a file of numbered versions; a store of an older version is brought up
// to date at open, one of a newer version is refused, and so is a file that is not a store of
// this server or that fails its quick check: such a file is named, never started over. One
// connection, used by one action at a time: an action holds the store (StoreTransaction) from its
// first read to its commit, and any failure of a statement in it fails the whole action.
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
    // The schema's file name inside the server's root folder.
    static constexpr const char* kSchemaFileName = "store_schema.sql";
    // The store's file name inside a data folder.
    static constexpr const char* kFileName = "town.sqlite";
    // How long an action waits for a store another process holds before it is refused, unless
    // the server's settings say otherwise.
    static constexpr int kBusyTimeoutMs = 5000;

    GameStore() = default;
    ~GameStore();
    GameStore(const GameStore&) = delete;
    GameStore& operator=(const GameStore&) = delete;

    // Opens the database at `location` (made, whole, when no file is there) and applies the schema
    // text's versions past the stored one. "" on success, else a message for the person who
    // started the server that names the file and how to start over.
    std::string Open(const std::string& location, const std::string& schemaText);
    // The version the store is at, and the newest one the schema text has (0 for a damaged one).
    int Version() const { return version_; }
    static int NewestVersion(const std::string& schemaText);
    // The busy time-out of the stores opened after this (a test that holds the store's lock from
    // another process need not wait out the real one).
    void SetBusyTimeoutMs(int milliseconds) { busyTimeoutMs_ = milliseconds; }

    // A statement from the cache (prepared once per text); invalid when the text does not prepare
    // or the running action has already failed (so nothing more of it is written).
    StoreStatement Query(const std::string& sql);
    // The next number of a sequence of the account ("fobject", "dragon", ...), stored at once so
    // it is never given twice, even after a deleted record. `floor` is the least number to give.
    int64_t NextNumber(int64_t account, const std::string& sequence, int64_t floor = 1);

    // Rows the last INSERT, UPDATE or DELETE changed.
    int Changes() const;
    // Rows every write since the store was opened changed: an action that leaves it as it was
    // wrote nothing.
    int64_t TotalChanges() const;
    // Held by an action for its whole run; recursive so an action's parts may take it again.
    std::recursive_mutex& Mutex() { return mutex_; }

    // The action's transaction (StoreTransaction uses these): Begin takes the store's write lock
    // (false when another process holds it past the busy time-out); Commit stores the action,
    // or rolls it back and answers false when any of its statements failed or the commit did.
    bool Begin(const std::string& action);
    bool Commit();
    void Rollback();
    // Whether a statement of the running action failed (or its Begin did).
    bool Failed() const { return failed_; }
    // Logs a failed statement with the action it served, naming a full disk, a read-only folder,
    // a lock held by another process or a damaged file, and fails the running action.
    void NoteFailure(int code, const std::string& sql);

private:
    struct Section {
        int version = 0;
        std::string sql;
    };
    // The schema text's sections in order; none, with `problem` saying why, when a version mark is
    // no whole number past the one before.
    static std::vector<Section> Sections(const std::string& schemaText, std::string& problem);
    std::string Migrate(const std::string& schemaText);
    // Makes a new store at the location through a file beside it, renamed into place once its
    // schema is in, so a store file is never left half made.
    std::string Create(const std::string& location, const std::string& schemaText);
    std::string OpenFile(const std::string& location, bool create);
    // The journal (WAL), its syncing and the foreign keys, once the file is known to be ours.
    std::string SetUp();
    // "" when the open file is a store of this server (or of an earlier one) in good order.
    std::string CheckOwnStore();
    // Runs a statement of the transaction's own (BEGIN, COMMIT, ROLLBACK, PRAGMA): false on an error.
    bool Control(const char* sql);
    void Close();
    // What the person who started the server can do about a store that cannot be used.
    std::string StartOverHint() const;

    sqlite3* db_ = nullptr;
    std::string location_;
    int version_ = 0;
    int busyTimeoutMs_ = kBusyTimeoutMs;
    bool inAction_ = false;
    bool failed_ = false;
    std::string action_;  // the running action, named in the log
    std::recursive_mutex mutex_;
    std::map<std::string, sqlite3_stmt*> statements_;
};
}  // namespace server
