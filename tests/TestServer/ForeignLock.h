#pragma once
// Another process's write lock on a server's store (a shell, a backup tool), taken on the store of
// the data folder and held until released.
#include <string>

struct sqlite3;

class ForeignLock {
public:
    explicit ForeignLock(const std::string& dataFolder);
    ~ForeignLock() { Release(); }
    ForeignLock(const ForeignLock&) = delete;
    ForeignLock& operator=(const ForeignLock&) = delete;

    void Release();

private:
    sqlite3* db_ = nullptr;
};
