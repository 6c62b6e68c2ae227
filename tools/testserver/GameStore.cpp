#include "GameStore.h"

#include <sqlite3.h>

#include <cstdlib>
#include <sstream>

namespace server {
namespace {
// A schema section starts at a line "-- version N".
constexpr const char* kVersionMark = "-- version ";
}  // namespace

GameStore::~GameStore() {
    for (auto& [text, statement] : statements_) sqlite3_finalize(statement);
    if (db_ != nullptr) sqlite3_close(db_);
}

std::vector<GameStore::Section> GameStore::Sections(const std::string& schemaText) {
    std::vector<Section> sections;
    std::istringstream in(schemaText);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(kVersionMark, 0) == 0) {
            sections.push_back({std::atoi(line.c_str() + std::char_traits<char>::length(kVersionMark)), {}});
        } else if (!sections.empty()) {
            sections.back().sql += line + "\n";
        }
    }
    return sections;
}

int GameStore::NewestVersion(const std::string& schemaText) {
    int newest = 0;
    for (const Section& section : Sections(schemaText)) newest = std::max(newest, section.version);
    return newest;
}

std::string GameStore::Open(const std::string& location, const std::string& schemaText) {
    if (sqlite3_open_v2(location.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
        return "cannot open the store " + location + ": " + (db_ ? sqlite3_errmsg(db_) : "out of memory");
    sqlite3_busy_timeout(db_, 5000);
    // WAL keeps every committed action across a killed process; NORMAL syncs at checkpoints only,
    // which a process crash (unlike a power cut) cannot undo.
    if (location != kInMemory && (!Execute("PRAGMA journal_mode=WAL") || !Execute("PRAGMA synchronous=NORMAL")))
        return "cannot use the journal of the store " + location + ": " + sqlite3_errmsg(db_);
    Execute("PRAGMA foreign_keys=ON");
    return Migrate(schemaText);
}

std::string GameStore::Migrate(const std::string& schemaText) {
    {
        StoreStatement read = Query("PRAGMA user_version");
        if (!read.Step()) return std::string("cannot read the store's version: ") + sqlite3_errmsg(db_);
        version_ = static_cast<int>(read.Int(0));
    }
    const std::vector<Section> sections = Sections(schemaText);
    const int newest = NewestVersion(schemaText);
    if (newest == 0) return "the store's schema file has no \"-- version N\" section";
    if (version_ > newest) {
        return "the store is of version " + std::to_string(version_) + ", newer than this server's " +
               std::to_string(newest) + "; run a newer server, or start over with an empty data folder";
    }
    for (const Section& section : sections) {
        if (section.version <= version_) continue;
        char* error = nullptr;
        const std::string script = "BEGIN;\n" + section.sql + "PRAGMA user_version=" +
                                   std::to_string(section.version) + ";\nCOMMIT;";
        if (sqlite3_exec(db_, script.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
            const std::string message = "cannot bring the store to version " + std::to_string(section.version) +
                                        ": " + (error ? error : "unknown error");
            sqlite3_free(error);
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            return message;
        }
        version_ = section.version;
    }
    return {};
}

StoreStatement GameStore::Query(const std::string& sql) {
    auto found = statements_.find(sql);
    if (found != statements_.end()) return StoreStatement(found->second);
    sqlite3_stmt* statement = nullptr;
    if (db_ == nullptr || sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &statement, nullptr) !=
                              SQLITE_OK) {
        sqlite3_finalize(statement);
        prepareFailed_ = true;
        return StoreStatement(nullptr);
    }
    statements_[sql] = statement;
    return StoreStatement(statement);
}

int GameStore::Changes() const { return db_ == nullptr ? 0 : sqlite3_changes(db_); }

bool GameStore::Execute(const std::string& sql) {
    StoreStatement statement = Query(sql);
    return statement.Run();
}

int64_t GameStore::NextNumber(int64_t account, const std::string& sequence, int64_t floor) {
    std::lock_guard lock(mutex_);
    int64_t next = floor;
    {
        StoreStatement read = Query("SELECT next_no FROM number_sequence WHERE account_no = ?1 AND name = ?2");
        read.Bind(1, account).Bind(2, sequence);
        if (read.Step()) next = std::max(next, read.Int(0));
    }
    StoreStatement write = Query(
        "INSERT INTO number_sequence (account_no, name, next_no) VALUES (?1, ?2, ?3) "
        "ON CONFLICT (account_no, name) DO UPDATE SET next_no = excluded.next_no");
    write.Bind(1, account).Bind(2, sequence).Bind(3, next + 1).Run();
    return next;
}
}  // namespace server
