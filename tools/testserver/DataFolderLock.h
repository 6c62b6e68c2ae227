#pragma once
// One server per data folder and per store: an exclusive lock (flock) on a lock file in the folder
// and one on the store file itself, held for the process's life and let go by the system however
// the process ends. A second server on the folder is told which process holds it. Neither file is
// opened through a link (a link at either name is refused, so no file outside the folder is written
// or narrowed), and a store reached through a hard link from another folder is refused by its lock,
// before either server touches the store. (The store's own reads and writes take SQLite's POSIX locks, which
// flock leaves alone.) The lock file is narrowed to the owner, however an earlier server left it; the folder
// keeps the mode it was given with (a folder the server makes is the owner's alone, by the mask set at
// start).
#include <string>

namespace server {
class DataFolderLock {
public:
    // The lock file's name inside the data folder.
    static constexpr const char* kFileName = "server.lock";

    DataFolderLock() = default;
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    // Takes the folder's lock: "" when held, else a message for the person who started the server.
    std::string Take(const std::string& folder);
    // Takes the lock of the store file (never through a link): "" when held, else a message as
    // Take's. The file must exist (an empty one would read as a damaged store).
    std::string TakeStore(const std::string& path);

private:
    int file_ = -1;
    int store_ = -1;
};
}  // namespace server
