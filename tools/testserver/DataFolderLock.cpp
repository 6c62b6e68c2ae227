#include "DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace server {
DataFolderLock::~DataFolderLock() {
    if (file_ >= 0) close(file_);
}

std::string DataFolderLock::Take(const std::string& folder) {
    const std::string path = folder + "/" + kFileName;
    const int file = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (file < 0 && (errno == EROFS || errno == EACCES)) {
        return "the data folder " + folder + " is read-only (" + std::strerror(errno) +
               "): the server cannot keep the towns there; make it writable or give another --data folder";
    }
    if (file < 0) return "cannot make the lock file " + path + ": " + std::strerror(errno);
    if (flock(file, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        char holder[32] = {};
        const ssize_t got = pread(file, holder, sizeof(holder) - 1, 0);
        close(file);
        if (error != EWOULDBLOCK) return "cannot lock " + path + ": " + std::strerror(error);
        std::string pid = got > 0 ? std::string(holder, static_cast<size_t>(got)) : std::string();
        while (!pid.empty() && (pid.back() == '\n' || pid.back() == ' ')) pid.pop_back();
        return "another server" + (pid.empty() ? std::string() : " (process " + pid + ")") +
               " is already using the data folder " + folder +
               "; stop it first, or give this one another --data folder";
    }
    // The holder's process number, for the message a second server gives.
    const std::string pid = std::to_string(getpid()) + "\n";
    if (ftruncate(file, 0) != 0 || pwrite(file, pid.data(), pid.size(), 0) < 0) {
        // The lock holds without the number; the message then names no process.
    }
    file_ = file;
    return {};
}
}  // namespace server
