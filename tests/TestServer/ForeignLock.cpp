/*
 * Holds the store's write lock through a transaction left open on its own SQLite connection.
 */
#include "TestServer/ForeignLock.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

ForeignLock::ForeignLock(const std::string& dataFolder) {
    EXPECT_EQ(sqlite3_open((dataFolder + "/town.sqlite").c_str(), &db_), SQLITE_OK);
    // A plain BEGIN would take no write lock before its first write.
    EXPECT_EQ(sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
}

void ForeignLock::Release() {
    // The destructor calls this again after an explicit release.
    if (db_ == nullptr) return;
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db_);
    db_ = nullptr;
}
