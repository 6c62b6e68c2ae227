#include "App/FolderPlace.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <utility>
#include <vector>

#include "App/FileUtil.h"
#include "App/Log.h"
#include "App/ResourceFolders.h"

namespace fs = std::filesystem;

namespace {
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

// The folder's path as its names, without a trailing separator.
fs::path FolderPath(const std::string& folder) {
    fs::path path = fs::path(folder).lexically_normal();
    if (path.filename().empty() && path.has_parent_path()) path = path.parent_path();
    return path;
}

// The game folder (Caches or Documents) the path lies below, by its names, and how the log names
// it; the folder itself lies below neither.
bool GameFolderOf(const fs::path& path, fs::path& root, std::string& label) {
    const ResourceFolders& folders = ResourceFolders::Get();
    bool found = false;
    for (const auto& [folder, name] :
         {std::pair{&folders.Caches(), "Caches"}, {&folders.Documents(), "Documents"}}) {
        if (folder->empty()) continue;
        const fs::path candidate = FolderPath(*folder);
        const auto [rootEnd, pathIt] =
            std::mismatch(candidate.begin(), candidate.end(), path.begin(), path.end());
        const bool below = rootEnd == candidate.end() && pathIt != path.end();
        // The deeper of two nested game folders holds the path.
        if (below && (!found || candidate.string().size() > root.string().size())) {
            root = candidate;
            label = name;
            found = true;
        }
    }
    return found;
}

FolderPlace::Walk Missing() {
    return errno == ENOENT ? FolderPlace::Walk::Absent : FolderPlace::Walk::Failed;
}

// A folder outside the game's folders (or a game folder itself), opened as given; made when asked,
// each missing folder with the mode itself, so a private folder is never open to others.
int OpenGameFolder(const fs::path& root, bool make, int mode) {
    int fd = ::open(root.c_str(), kFolderFlags);
    if (fd >= 0 || errno != ENOENT || !make) return fd;
    fs::path partial;
    for (const fs::path& part : root) {
        partial /= part;
        if (::mkdir(partial.c_str(), static_cast<mode_t>(mode)) != 0 && errno != EEXIST) return -1;
    }
    return ::open(root.c_str(), kFolderFlags);
}

// Renames without replacing anything at the target.
bool RenameNoReplace(int folder, const std::string& from, const std::string& to) {
    if (::renameat2(folder, from.c_str(), folder, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL) return false;
    // A file system without the flag: the name is looked at first (nothing else renames here).
    struct stat status {};
    if (::fstatat(folder, to.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0) return false;
    return ::renameat(folder, from.c_str(), folder, to.c_str()) == 0;
}

std::string AsideName(const std::string& name, int copy) {
    return name + kAsideSuffix + (copy == 1 ? std::string() : "." + std::to_string(copy));
}

std::string PutAsideAt(int folder, const std::string& name, bool secondName) {
    struct stat own {};
    if (folder < 0 || ::fstatat(folder, name.c_str(), &own, AT_SYMLINK_NOFOLLOW) != 0) return {};
    // Kept aside already (a damage found again at a later start, where the disk was too full to
    // write its repair): it keeps its one aside name, and a move only takes its own name away.
    for (int copy = 1; copy <= kMaxAsideCopies && !S_ISDIR(own.st_mode); ++copy) {
        struct stat status {};
        const std::string aside = AsideName(name, copy);
        if (::fstatat(folder, aside.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 ||
            status.st_dev != own.st_dev || status.st_ino != own.st_ino)
            continue;
        if (!secondName && ::unlinkat(folder, name.c_str(), 0) != 0) return {};
        return aside;
    }
    for (int copy = 1; copy <= kMaxAsideCopies; ++copy) {
        struct stat status {};
        const std::string aside = AsideName(name, copy);
        if (::fstatat(folder, aside.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0) continue;
        const bool done = secondName ? ::linkat(folder, name.c_str(), folder, aside.c_str(), 0) == 0
                                     : RenameNoReplace(folder, name, aside);
        if (done) return aside;
        if (::fstatat(folder, aside.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
            return {};  // refused for another reason
    }
    return {};
}

// The next folder on the way, opened without following a link. A link in its place goes (as a
// link); a missing one is made when asked; a file in its place fails the walk.
int OpenStep(int parent, const std::string& name, const std::string& shown, bool make, int mode) {
    const int fd = ::openat(parent, name.c_str(), kFolderFlags | O_NOFOLLOW);
    if (fd >= 0) return fd;
    struct stat status {};
    if (::fstatat(parent, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT || !make) return -1;
    } else if (S_ISLNK(status.st_mode)) {
        if (::unlinkat(parent, name.c_str(), 0) != 0) return -1;
        FolderPlace::LogLinkRemoved(shown);
        if (!make) {
            errno = ENOENT;
            return -1;
        }
    } else if (S_ISDIR(status.st_mode)) {
        return -1;  // a folder that cannot be opened: errno tells why
    } else {
        // Nothing lies below a file, and a file in a folder's place is not the game's to move here:
        // the folder is missing (the kept folders are set aside by their owners, MakeKeptFolder).
        errno = make ? ENOTDIR : ENOENT;
        return -1;
    }
    if (::mkdirat(parent, name.c_str(), static_cast<mode_t>(mode)) != 0 && errno != EEXIST) return -1;
    return ::openat(parent, name.c_str(), kFolderFlags | O_NOFOLLOW);
}
}  // namespace

FolderPlace::~FolderPlace() {
    if (folder_ >= 0) ::close(folder_);
}

FolderPlace::FolderPlace(FolderPlace&& other) noexcept
    : folder_(std::exchange(other.folder_, -1)),
      name_(std::move(other.name_)),
      shown_(std::move(other.shown_)),
      inGame_(other.inGame_) {}

FolderPlace& FolderPlace::operator=(FolderPlace&& other) noexcept {
    if (this != &other) {
        if (folder_ >= 0) ::close(folder_);
        folder_ = std::exchange(other.folder_, -1);
        name_ = std::move(other.name_);
        shown_ = std::move(other.shown_);
        inGame_ = other.inGame_;
    }
    return *this;
}

FolderPlace::Walk FolderPlace::Open(const std::string& path, bool makeFolders, FolderPlace& out, int mode) {
    out = FolderPlace();
    if (path.empty()) return Walk::Failed;
    const fs::path entry = FolderPath(path);
    const std::string name = entry.filename().string();
    if (name.empty() || name == "." || name == "..") return Walk::Failed;
    fs::path root;
    std::string shown;
    out.name_ = name;
    out.inGame_ = GameFolderOf(entry, root, shown);
    if (!out.inGame_) {
        const fs::path parent = entry.has_parent_path() ? entry.parent_path() : fs::path(".");
        out.shown_ = name;
        out.folder_ = OpenGameFolder(parent, makeFolders, mode);
        return out.folder_ >= 0 ? Walk::Found : Missing();
    }
    out.folder_ = OpenGameFolder(root, makeFolders, mode);
    if (out.folder_ < 0) return Missing();
    const fs::path below = entry.lexically_relative(root);
    std::vector<std::string> steps;
    for (const fs::path& step : below) steps.push_back(step.string());
    steps.pop_back();  // the entry itself
    for (const std::string& step : steps) {
        shown += "/" + step;
        const int next = OpenStep(out.folder_, step, shown, makeFolders, mode);
        if (next < 0) {
            const Walk walk = Missing();
            out = FolderPlace();
            return walk;
        }
        ::close(out.folder_);
        out.folder_ = next;
    }
    out.shown_ = shown + "/" + name;
    return Walk::Found;
}

bool FolderPlace::StatName(const std::string& name, struct stat& status) const {
    return folder_ >= 0 && ::fstatat(folder_, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0;
}

bool FolderPlace::RemoveLink() const {
    struct stat status {};
    if (!inGame_ || !Stat(status) || !S_ISLNK(status.st_mode)) return false;
    if (::unlinkat(folder_, name_.c_str(), 0) != 0) return false;
    LogLinkRemoved(shown_);
    return true;
}

void FolderPlace::LogLinkRemoved(const std::string& shown) {
    LogPrintf("Error : %s is a link; it is removed as a link, and what it names is left as it is\n",
              shown.c_str());
}

std::string FolderPlace::PutAside(bool secondName) const { return PutAsideAt(folder_, name_, secondName); }
