#include "GameStore.h"

#include <sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <sstream>

#include "ServerJson.h"

namespace server {
namespace {
namespace fs = std::filesystem;

// A schema section starts at a line "-- version N".
constexpr const char* kVersionMark = "-- version ";
// The mark the schema puts in the header of every store this server makes ("DTow").
constexpr int64_t kApplicationId = 0x44546F77;
// Statements are named in the log up to this many characters.
constexpr size_t kLoggedSqlLength = 120;

// Whether the process may write files only up to a size (ulimit -f).
bool FileSizeLimited() {
    rlimit limit{};
    return getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY;
}

// `extended`: the failure's extended code, which tells a failed write apart.
std::string FailureReason(int code, int extended) {
    // A write past the file-size limit fails as a failed write (EFBIG; SQLite keeps no errno for
    // it that can be trusted later): under such a limit that is what it most likely was.
    if ((extended == SQLITE_IOERR_WRITE || extended == SQLITE_IOERR_TRUNCATE) && FileSizeLimited())
        return "the store's file reached the file-size limit (ulimit -f), or the disk failed to write";
    switch (code & 0xff) {
        case SQLITE_FULL:
            return "the disk is full";
        case SQLITE_READONLY:
            return "the store cannot be written (a read-only folder or file)";
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return "another process holds the store's lock past the busy time-out";
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
            return "the store's file is damaged";
        case SQLITE_IOERR:
            return "the disk failed to read or write";
        case SQLITE_CANTOPEN:
            return "a file of the store cannot be opened";
        default:
            return "a statement failed";
    }
}

std::string FolderOf(const std::string& location) {
    const fs::path parent = fs::path(location).parent_path();
    return parent.empty() ? std::string(".") : parent.string();
}
}  // namespace

GameStore::~GameStore() { Close(); }

void GameStore::Close() {
    for (auto& [text, statement] : statements_) sqlite3_finalize(statement);
    statements_.clear();
    if (db_ != nullptr) sqlite3_close(db_);
    db_ = nullptr;
}

std::vector<GameStore::Section> GameStore::Sections(const std::string& schemaText, std::string& problem) {
    std::vector<Section> sections;
    std::istringstream in(schemaText);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(kVersionMark, 0) == 0) {
            // A version is stored as PRAGMA user_version (a 32-bit number), and each one follows
            // the one before: a mark read any other way would apply a section twice or never.
            const std::string mark = line.substr(std::char_traits<char>::length(kVersionMark));
            const std::optional<int64_t> version = WholeNumber(mark);
            const int before = sections.empty() ? 0 : sections.back().version;
            if (!version || *version <= before || *version > INT32_MAX) {
                problem = "the line \"" + line + "\" is no version after " + std::to_string(before);
                return {};
            }
            sections.push_back({static_cast<int>(*version), {}});
        } else if (!sections.empty()) {
            sections.back().sql += line + "\n";
        }
    }
    return sections;
}

int GameStore::NewestVersion(const std::string& schemaText) {
    std::string problem;
    const std::vector<Section> sections = Sections(schemaText, problem);
    return sections.empty() ? 0 : sections.back().version;
}

std::string GameStore::StartOverHint() const {
    const std::string folder = FolderOf(location_);
    return "; to start over with a new town, stop the server and move " + std::string(kFileName) + ", " +
           kFileName + "-wal and " + kFileName + "-shm out of " + folder + " (keep them if the towns matter)";
}

std::string GameStore::OpenFile(const std::string& location, bool create) {
    location_ = location;
    // The store's files are the data folder's own: SQLite follows no link to them.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW | (create ? SQLITE_OPEN_CREATE : 0);
    if (sqlite3_open_v2(location.c_str(), &db_, flags, nullptr) != SQLITE_OK)
        return "cannot open the store " + location + ": " + (db_ ? sqlite3_errmsg(db_) : "out of memory");
    sqlite3_busy_timeout(db_, busyTimeoutMs_);
    return {};
}

std::string GameStore::SetUp() {
    // WAL keeps every committed action across a killed process; NORMAL syncs at checkpoints only,
    // which a process crash (unlike a power cut) cannot undo.
    if (location_ != kInMemory &&
        (!Control("PRAGMA journal_mode=WAL") || !Control("PRAGMA synchronous=NORMAL")))
        return "cannot use the journal of the store " + location_ + ": " + sqlite3_errmsg(db_) +
               StartOverHint();
    if (!Control("PRAGMA foreign_keys=ON"))
        return "cannot set up the store " + location_ + ": " + sqlite3_errmsg(db_);
    return {};
}

std::string GameStore::Create(const std::string& location, const std::string& schemaText) {
    const std::string making = location + ".new";
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        std::error_code ignored;
        fs::remove(making + suffix, ignored);
    }
    std::string problem = OpenFile(making, true);
    if (problem.empty()) problem = SetUp();
    if (problem.empty()) problem = Migrate(schemaText);
    Close();
    if (!problem.empty()) return problem;
    std::error_code error;
    fs::rename(making, location, error);
    if (error) return "cannot put the new store in place as " + location + ": " + error.message();
    return {};
}

std::string GameStore::Open(const std::string& location, const std::string& schemaText) {
    if (location == kInMemory) {
        std::string problem = OpenFile(location, true);
        if (problem.empty()) problem = SetUp();
        return problem.empty() ? Migrate(schemaText) : problem;
    }
    location_ = location;
    const std::string folder = FolderOf(location);
    if (access(folder.c_str(), W_OK) != 0) {
        return "the data folder " + folder + " is read-only (" + std::strerror(errno) +
               "): the server cannot keep the towns there; make it writable or give another --data folder";
    }
    std::error_code error;
    // A link at the store's name, or at its journal's, would have the server write (and narrow to
    // its owner) whatever file it names, outside the folder; so would a second name of a file (a
    // hard link), which may be one outside the folder.
    for (const char* suffix : {"", "-wal", "-shm"}) {
        const fs::file_status file = fs::symlink_status(location + suffix, error);
        if (fs::is_symlink(file)) {
            return "the store's file " + location + suffix +
                   " is a link: the server keeps its store as files of the data folder itself; move the "
                   "store's files there in place of the link" +
                   StartOverHint();
        }
        std::error_code counted;
        const uintmax_t names =
            fs::is_regular_file(file) ? fs::hard_link_count(location + suffix, counted) : 1;
        if (!counted && names > 1) {
            return "the store's file " + location + suffix +
                   " is a hard link (the file has another name): the server keeps its store as files of "
                   "the data folder alone; remove the other name, or copy the file in place of the link" +
                   StartOverHint();
        }
    }
    const fs::file_status status = fs::status(location, error);
    if (!fs::exists(status)) {
        if (fs::exists(location + "-wal")) {
            return "the store " + location + " is missing while its journal " + location +
                   "-wal is there: the towns cannot be read back" + StartOverHint();
        }
        if (std::string problem = Create(location, schemaText); !problem.empty()) return problem;
    } else if (!fs::is_regular_file(status)) {
        return "the store " + location + " is not a file" + StartOverHint();
    } else if (fs::file_size(location, error) == 0) {
        return "the store " + location + " is empty (0 bytes): it is damaged, not a new store" +
               StartOverHint();
    } else if (access(location.c_str(), W_OK) != 0) {
        return "the store " + location + " is read-only (" + std::strerror(errno) + ")";
    }
    // Nothing is written to a file before it is known as a store of this server in good order.
    std::string problem = OpenFile(location, false);
    if (problem.empty()) problem = CheckOwnStore();
    if (problem.empty()) problem = SetUp();
    return problem.empty() ? Migrate(schemaText) : problem;
}

std::string GameStore::CheckOwnStore() {
    int64_t application = 0, version = 0, ownTables = 0;
    {
        StoreStatement read = Query(
            "SELECT (SELECT application_id FROM pragma_application_id), (SELECT user_version FROM "
            "pragma_user_version), "
            "(SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name IN ('account', 'identity'))");
        if (!read.Step())
            return "cannot read the store " + location_ + ": " + sqlite3_errmsg(db_) + StartOverHint();
        application = read.Int(0);
        version = read.Int(1);
        ownTables = read.Int(2);
    }
    // Stores from before the mark was written are known by their version and their own tables.
    if (application != kApplicationId && !(application == 0 && version >= 1 && ownTables == 2)) {
        return "the file " + location_ +
               " is not a store of this server (an SQLite database of another program?); it was left as it "
               "is" +
               StartOverHint();
    }
    StoreStatement check = Query("PRAGMA quick_check");
    std::string findings;
    for (int lines = 0; check.Step() && lines < 3; ++lines) {
        const std::string line = check.Text(0);
        if (line == "ok") return {};
        findings += (findings.empty() ? "" : "; ") + line;
    }
    if (findings.empty()) findings = sqlite3_errmsg(db_);
    return "the store " + location_ + " is damaged (quick_check: " + findings + ")" + StartOverHint();
}

std::string GameStore::Migrate(const std::string& schemaText) {
    {
        StoreStatement read = Query("PRAGMA user_version");
        if (!read.Step())
            return "cannot read the version of the store " + location_ + ": " + sqlite3_errmsg(db_) +
                   StartOverHint();
        version_ = static_cast<int>(read.Int(0));
    }
    std::string damage;
    const std::vector<Section> sections = Sections(schemaText, damage);
    if (!damage.empty())
        return "the store's schema file " + std::string(kSchemaFileName) + " is damaged: " + damage;
    const int newest = sections.empty() ? 0 : sections.back().version;
    if (newest == 0) return "the store's schema file has no \"-- version N\" section";
    if (version_ > newest) {
        return "the store is of version " + std::to_string(version_) + ", newer than this server's " +
               std::to_string(newest) + "; run a newer server, or start over with an empty data folder";
    }
    for (const Section& section : sections) {
        if (section.version <= version_) continue;
        char* error = nullptr;
        const std::string script = "BEGIN;\n" + section.sql +
                                   "PRAGMA user_version=" + std::to_string(section.version) + ";\nCOMMIT;";
        if (sqlite3_exec(db_, script.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
            const std::string message = "cannot bring the store " + location_ + " to version " +
                                        std::to_string(section.version) + ": " +
                                        (error ? error : "unknown error");
            sqlite3_free(error);
            if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            return message;
        }
        version_ = section.version;
    }
    return {};
}

StoreStatement GameStore::Query(const std::string& sql) {
    // Once a statement of the action failed, SQLite may have rolled its transaction back: any
    // later write would then be stored on its own, so nothing more of the action runs.
    if (inAction_ && failed_) return StoreStatement(nullptr, this);
    auto found = statements_.find(sql);
    if (found != statements_.end()) return StoreStatement(found->second, this);
    sqlite3_stmt* statement = nullptr;
    if (db_ == nullptr) {
        failed_ = true;
        return StoreStatement(nullptr, this);
    }
    const int code = sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &statement, nullptr);
    if (code != SQLITE_OK) {
        sqlite3_finalize(statement);
        NoteFailure(code, sql);
        return StoreStatement(nullptr, this);
    }
    statements_[sql] = statement;
    return StoreStatement(statement, this);
}

void GameStore::NoteFailure(int code, const std::string& sql) {
    failed_ = true;
    const std::string shown = sql.size() > kLoggedSqlLength ? sql.substr(0, kLoggedSqlLength) + "..." : sql;
    std::fprintf(stderr, "testserver: store %s: %s failed: %s (%s) in: %s\n", location_.c_str(),
                 action_.empty() ? "start-up" : action_.c_str(),
                 FailureReason(code, db_ ? sqlite3_extended_errcode(db_) : code).c_str(),
                 db_ ? sqlite3_errmsg(db_) : "no store", shown.c_str());
}

bool GameStore::Control(const char* sql) {
    if (db_ == nullptr) return false;
    const int code = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
    if (code == SQLITE_OK) return true;
    NoteFailure(code, sql);
    return false;
}

bool GameStore::Begin(const std::string& action) {
    inAction_ = true;
    failed_ = false;
    action_ = action;
    return Control("BEGIN IMMEDIATE");
}

bool GameStore::Commit() {
    const bool stored = inAction_ && !failed_ && Control("COMMIT");
    if (!stored) Rollback();
    inAction_ = false;
    action_.clear();
    return stored;
}

void GameStore::Rollback() {
    // A failed statement or commit may have ended the transaction already (SQLite rolls back by
    // itself on a full disk); a rollback then has nothing to undo.
    if (db_ != nullptr && !sqlite3_get_autocommit(db_)) Control("ROLLBACK");
    inAction_ = false;
    action_.clear();
}

int GameStore::Changes() const { return db_ == nullptr ? 0 : sqlite3_changes(db_); }

int64_t GameStore::TotalChanges() const { return db_ == nullptr ? 0 : sqlite3_total_changes64(db_); }

int64_t GameStore::NextNumber(int64_t account, const std::string& sequence, int64_t floor) {
    std::lock_guard lock(mutex_);
    int64_t next = floor;
    {
        StoreStatement read =
            Query("SELECT next_no FROM number_sequence WHERE account_no = ?1 AND name = ?2");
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
