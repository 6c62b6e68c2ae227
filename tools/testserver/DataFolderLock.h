#pragma once
// One server per data folder: an exclusive lock (flock) on a lock file in the folder, held for
// the process's life and let go by the system however the process ends. A second server on the
// folder is told which process holds it, before it touches the store.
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

private:
    int file_ = -1;
};
}  // namespace server
