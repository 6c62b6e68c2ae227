#include "DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace server {
namespace {
// What keeps a file the server opened from being its own: a link at its name (open refused it,
// ELOOP), a second name of a file (a hard link, which may be a file outside the folder), or
// something other than a plain file there. "" for a plain file of one name.
std::string NotOwnFile(const std::string& path, int file, int openError) {
    if (file < 0 && openError == ELOOP) {
        return path +
               " is a link: the server writes only files of its own in the data folder; remove the "
               "link, or give another --data folder";
    }
    struct stat info {};
    if (file >= 0 && (fstat(file, &info) != 0 || !S_ISREG(info.st_mode)))
        return path + " is not a plain file; remove it, or give another --data folder";
    if (file >= 0 && info.st_nlink > 1) {
        return path + " is a hard link (the file has " + std::to_string(info.st_nlink) +
               " names): the server writes only files of its own in the data folder; remove that name, "
               "or give another --data folder";
    }
    return {};
}
}  // namespace

DataFolderLock::~DataFolderLock() {
    if (file_ >= 0) close(file_);
    if (store_ >= 0) close(store_);
}

std::string DataFolderLock::Take(const std::string& folder) {
    const std::string path = folder + "/" + kFileName;
    // Never through a link: a link at this name would have the file it names overwritten with the
    // process number and narrowed to the owner. Non-blocking, so a FIFO there cannot hold the start.
    const int file = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (const std::string problem = NotOwnFile(path, file, errno); !problem.empty()) {
        if (file >= 0) close(file);
        return problem;
    }
    if (file < 0 && (errno == EROFS || errno == EACCES)) {
        return "the data folder " + folder + " is read-only (" + std::strerror(errno) +
               "): the server cannot keep the towns there; make it writable or give another --data folder";
    }
    if (file < 0) return "cannot make the lock file " + path + ": " + std::strerror(errno);
    [[maybe_unused]] const int lockNarrowed = fchmod(file, S_IRUSR | S_IWUSR);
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

std::string DataFolderLock::TakeStore(const std::string& path) {
    const int file = open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (const std::string problem = NotOwnFile(path, file, errno); !problem.empty()) {
        if (file >= 0) close(file);
        return "the store " + problem;
    }
    if (file < 0) return "cannot open the store " + path + ": " + std::strerror(errno);
    if (flock(file, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        close(file);
        if (error != EWOULDBLOCK) return "cannot lock the store " + path + ": " + std::strerror(error);
        return "another server is already using the store " + path +
               " (through a link from another data folder); stop it first, or give this one a data "
               "folder of its own";
    }
    store_ = file;
    return {};
}
}  // namespace server
