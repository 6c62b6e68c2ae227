#include "App/FileUtil.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>

#include "App/Log.h"
#include "App/ResourceFolders.h"
#include "App/ResourceKind.h"
#include "App/StringUtil.h"

namespace fs = std::filesystem;

namespace {
// Whether the place (a path whose folders are resolved already) lies below the folder.
bool IsInside(const std::string& place, const std::string& folder) {
    if (folder.empty()) return false;
    std::error_code ec;
    const fs::path target(place);
    const fs::path root = fs::weakly_canonical(folder, ec);
    if (ec) return false;
    auto [rootEnd, targetIt] = std::mismatch(root.begin(), root.end(), target.begin(), target.end());
    return rootEnd == root.end() && target != root;
}

FileDataPtr LoadFromFolder(const std::string& folder, std::string_view name,
                           std::uintmax_t maxBytes = kMaxReadBytes) {
    const std::string path = JoinInFolder(folder, name);
    if (path.empty() || !IsReadableFile(path)) return nullptr;
    return LoadFileAtPath(path, maxBytes);
}
}  // namespace

std::string NormaliseResourceName(std::string_view name) {
    std::string result(name);
    for (char& c : result) {
        if (c == '\\') c = '/';
    }
    return result;
}

bool IsSafeResourceName(std::string_view name) {
    if (name.empty() || name.find('\0') != std::string_view::npos) return false;
    const std::string normalised = NormaliseResourceName(name);
    if (normalised.front() == '/') return false;
    size_t start = 0;
    while (start <= normalised.size()) {
        size_t end = normalised.find('/', start);
        if (end == std::string::npos) end = normalised.size();
        if (normalised.compare(start, end - start, "..") == 0) return false;
        start = end + 1;
    }
    return true;
}

bool IsFolderFreeName(std::string_view name) {
    return IsSafeResourceName(name) && NormaliseResourceName(name).find('/') == std::string::npos;
}

bool IsFlatResourceName(std::string_view name) {
    // A control character cannot be written into a one-line-per-file record (a tab or a line break
    // would split its line), so such a file would be found unrecorded and fetched at every start.
    const bool control = std::any_of(name.begin(), name.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) == 0x7f;
    });
    return !control && IsFolderFreeName(name);
}

std::string JoinInFolder(const std::string& folder, std::string_view name) {
    if (folder.empty()) return "";
    if (!IsSafeResourceName(name)) {
        LogPrintf("Error : refused resource name - %zu bytes\n", name.size());
        return "";
    }
    return folder + "/" + NormaliseResourceName(name);
}

FileDataPtr LoadResourceFile(std::string_view name) {
    if (!IsSafeResourceName(name)) {
        LogPrintf("Error : refused resource name - %zu bytes\n", name.size());
        return nullptr;
    }
    const ResourceFolders& folders = ResourceFolders::Get();
    const std::string patches = folders.Caches().empty() ? "" : folders.Caches() + "/" + kPatchFolderName;
    const std::uintmax_t bound = MaxResourceBytes(name);
    for (const std::string* folder : {&patches, &folders.Caches(), &folders.Documents(), &folders.Bundle()}) {
        if (FileDataPtr file = LoadFromFolder(*folder, name, bound)) return file;
    }
    return nullptr;
}

FileDataPtr LoadFileFromBundle(std::string_view name) {
    return LoadFromFolder(ResourceFolders::Get().Bundle(), name, MaxResourceBytes(name));
}
FileDataPtr LoadFileFromCaches(std::string_view name, std::uintmax_t maxBytes) {
    return LoadFromFolder(ResourceFolders::Get().Caches(), name, maxBytes);
}
FileDataPtr LoadFileFromDocuments(std::string_view name, std::uintmax_t maxBytes) {
    return LoadFromFolder(ResourceFolders::Get().Documents(), name, maxBytes);
}

bool IsFileLargerThan(const std::string& path, std::uintmax_t maxBytes) {
    std::error_code ec;
    if (path.empty() || !fs::is_regular_file(path, ec)) return false;
    const std::uintmax_t size = fs::file_size(path, ec);
    return !ec && size > maxBytes;
}

namespace {
// The file's first `count` bytes, which it holds; null when it cannot be read.
FileDataPtr ReadFirstBytes(const std::string& path, std::uintmax_t count) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return nullptr;
    auto file = std::make_unique<FileData>();
    file->size = static_cast<int32_t>(count);
    file->bytes = std::make_unique<char[]>(count + 1);
    in.read(file->bytes.get(), static_cast<std::streamsize>(count));
    if (static_cast<std::uintmax_t>(in.gcount()) != count) return nullptr;
    file->bytes[count] = '\0';
    return file;
}
}  // namespace

FileDataPtr LoadFileAtPath(const std::string& path, std::uintmax_t maxBytes) {
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(path, ec);
    // Larger files are never game resources; refusing them keeps a damaged download from
    // exhausting memory.
    if (ec || size > std::min(maxBytes, kMaxReadBytes)) return nullptr;
    return ReadFirstBytes(path, size);
}

FileDataPtr LoadFileHeadAtPath(const std::string& path, std::uintmax_t maxBytes, bool& longer) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return nullptr;
    const std::uintmax_t size = fs::file_size(path, ec);
    if (ec) return nullptr;
    const std::uintmax_t read = std::min({size, maxBytes, kMaxReadBytes});
    longer = size > read;
    return ReadFirstBytes(path, read);
}

std::string GetCachesPath(std::string_view name) {
    return JoinInFolder(ResourceFolders::Get().Caches(), name);
}
std::string GetDocumentsPath(std::string_view name) {
    return JoinInFolder(ResourceFolders::Get().Documents(), name);
}
std::string GetBundlePath(std::string_view name) {
    return JoinInFolder(ResourceFolders::Get().Bundle(), name);
}

bool IsReadableFile(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::is_regular_file(path, ec) && access(path.c_str(), R_OK) == 0;
}

bool IsDirectory(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::is_directory(path, ec);
}

bool MakeDirectory(const std::string& path, int mode) {
    if (path.empty()) return false;
    // Each missing folder is made with the mode itself, so a private folder is never open to
    // others, not even for a moment; folders that exist keep theirs.
    fs::path partial;
    for (const fs::path& part : fs::path(path)) {
        partial /= part;
        if (IsDirectory(partial.string())) continue;
        if (::mkdir(partial.c_str(), static_cast<mode_t>(mode)) != 0 && errno != EEXIST) return false;
    }
    return IsDirectory(path);
}

int ClearDirectory(const std::string& folder, bool removeFolder) {
    if (!IsDirectory(folder)) return -1;
    std::error_code ec;
    // A FIFO, a device or a link left in a folder the game empties would stand where the game
    // writes next: it goes too (a link itself, never what it names). Folders stay.
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        if (!entry.is_directory(ec) || entry.is_symlink(ec)) fs::remove(entry.path(), ec);
    }
    if (removeFolder) fs::remove(folder, ec);
    return 0;
}

namespace {
// The entry's own place: its folder resolved, its last name as it is, so a link is judged where it
// lies, not where it points. Empty for a path whose last name is no entry ("", ".", "..").
std::string PlaceOf(const std::string& path) {
    const fs::path entry = fs::path(path).lexically_normal();
    const fs::path name = entry.filename();
    if (name.empty() || name == "." || name == "..") return {};
    std::error_code ec;
    const fs::path folder = fs::weakly_canonical(entry.has_parent_path() ? entry.parent_path() : ".", ec);
    return ec ? std::string() : (folder / name).string();
}
}  // namespace

bool RemoveFile(const std::string& path) {
    const ResourceFolders& folders = ResourceFolders::Get();
    const std::string place = PlaceOf(path);
    if (place.empty() || (!IsInside(place, folders.Caches()) && !IsInside(place, folders.Documents()))) {
        LogPrintf("Error : refused to remove a path outside the game's folders\n");
        return false;
    }
    std::error_code ec;
    // remove_all takes a link away itself, never what it names.
    fs::remove_all(place, ec);
    return !fs::exists(fs::symlink_status(place, ec));
}

namespace {
bool IsTaken(const std::string& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

// Renames without replacing anything at the target.
bool RenameNoReplace(const std::string& from, const std::string& to) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL) return false;
    // A file system without the flag: the name is looked at first (nothing else renames here).
    std::error_code ec;
    if (IsTaken(to)) return false;
    fs::rename(from, to, ec);
    return !ec;
}
}  // namespace

namespace {
// Puts the file at the first free aside name by the step given (a rename or a second name); the
// aside name, or "" when none was free or the step failed for another reason than the name.
std::string PutAside(const std::string& path, const std::function<bool(const std::string&)>& step) {
    if (path.empty() || !IsTaken(path)) return {};
    for (int copy = 1; copy <= kMaxAsideCopies; ++copy) {
        const std::string aside =
            path + kAsideSuffix + (copy == 1 ? std::string() : "." + std::to_string(copy));
        if (IsTaken(aside)) continue;
        if (step(aside)) return aside;
        if (!IsTaken(aside)) return {};  // refused for another reason than the name
    }
    return {};
}
}  // namespace

bool SetFileAside(const std::string& path) {
    return !PutAside(path, [&path](const std::string& aside) {
                return RenameNoReplace(path, aside);
            }).empty();
}

std::string LinkFileAside(const std::string& path) {
    // link() never replaces what lies at the new name.
    return PutAside(path,
                    [&path](const std::string& aside) { return link(path.c_str(), aside.c_str()) == 0; });
}

bool MakeKeptFolder(const std::string& path, int mode) {
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(path, ec);
    if (fs::exists(status) && !fs::is_directory(status)) {
        const bool moved = SetFileAside(path);
        LogPrintf("Error : %s is no folder; %s\n", fs::path(path).filename().c_str(),
                  moved ? "it is moved aside and the folder made" : "it could not be moved aside");
        if (!moved) return false;
    }
    return MakeDirectory(path, mode);
}

bool RemoveCachesFile(std::string_view name) {
    const std::string path = GetCachesPath(name);
    return !path.empty() && RemoveFile(path);
}

int RenameCachesFile(std::string_view from, std::string_view to) {
    const std::string source = GetCachesPath(from);
    const std::string target = GetCachesPath(to);
    if (!IsReadableFile(source) || target.empty()) return -1;
    std::error_code ec;
    fs::rename(source, target, ec);
    return ec ? -1 : 0;
}

namespace {
// Writes the bytes to a new file and flushes them to the disk: the rename that follows must never
// put a file in place whose bytes a power cut can still take away. A mode is set exactly (whatever
// the umask) before any byte is written.
bool WriteDurably(const std::string& path, std::string_view bytes, int mode) {
    constexpr mode_t kDefaultMode = 0666;  // less the umask, as any new file
    // The temporary is always a new file: whatever lies at its name (a dead run's temporary, or a
    // link planted there to have another file overwritten) is unlinked, never written through.
    ::unlink(path.c_str());
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          mode < 0 ? kDefaultMode : static_cast<mode_t>(mode));
    if (fd < 0) return false;
    bool ok = mode < 0 || ::fchmod(fd, static_cast<mode_t>(mode)) == 0;
    for (size_t written = 0; ok && written < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) written += static_cast<size_t>(n);
    }
    ok = ok && ::fsync(fd) == 0;
    return ::close(fd) == 0 && ok;
}

// The rename is durable only once the folder that holds the names is on the disk too.
void SyncFolderOf(const fs::path& target) {
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

std::function<void(const std::string&)>& AtomicWriteObserver() {
    static std::function<void(const std::string&)> observer;
    return observer;
}
}  // namespace

void SetAtomicWriteObserver(std::function<void(const std::string& target)> observer) {
    AtomicWriteObserver() = std::move(observer);
}

bool WriteFileAtomically(const std::string& path, std::string_view bytes, int mode) {
    if (path.empty()) return false;
    std::error_code ec;
    const fs::path target(path);
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    const std::string temporary = path + kAtomicTempInfix + std::to_string(getpid());
    if (!WriteDurably(temporary, bytes, mode)) {
        fs::remove(temporary, ec);
        return false;
    }
    if (AtomicWriteObserver()) AtomicWriteObserver()(path);
    fs::rename(temporary, target, ec);
    if (ec) {
        fs::remove(temporary, ec);
        return false;
    }
    SyncFolderOf(target);
    return true;
}

bool IsDeadAtomicTemporary(std::string_view name) {
    const size_t infix = name.rfind(kAtomicTempInfix);
    if (infix == std::string_view::npos || infix == 0) return false;
    const std::string_view digits = name.substr(infix + std::string_view(kAtomicTempInfix).size());
    int32_t owner = 0;
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos ||
        !ParseDecimal(digits, owner) || owner <= 0)
        return false;
    if (owner == getpid()) return false;
    return ::kill(owner, 0) != 0 && errno == ESRCH;
}

int RemoveDeadAtomicTemporaries(const std::string& folder) {
    const ResourceFolders& folders = ResourceFolders::Get();
    if (folder.empty() || (folder != folders.Caches() && folder != folders.Documents())) return 0;
    int removed = 0;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const fs::file_status status = fs::symlink_status(entry.path(), ec);
        if (ec || !fs::is_regular_file(status)) continue;
        if (!IsDeadAtomicTemporary(entry.path().filename().string())) continue;
        if (fs::remove(entry.path(), ec)) ++removed;
    }
    if (removed > 0) LogPrintf("Removed %d temporary files left by an ended run\n", removed);
    return removed;
}

WritableFile OpenFileForWriting(const std::string& path, bool append, int mode) {
    WritableFile none(nullptr, std::fclose);
    if (path.empty()) return none;
    // Without O_NONBLOCK a FIFO's open waits for a reader; O_NOFOLLOW refuses a link planted in the
    // file's place. The file is emptied only once it is known to be a regular one.
    const int fd = ::open(path.c_str(),
                          O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | (append ? O_APPEND : 0),
                          mode < 0 ? mode_t{0666} : static_cast<mode_t>(mode));
    if (fd < 0) return none;
    struct stat status {};
    const int flags = ::fcntl(fd, F_GETFL);
    const bool usable = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && flags >= 0 &&
                        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0 &&
                        (mode < 0 || ::fchmod(fd, static_cast<mode_t>(mode)) == 0) &&
                        (append || ::ftruncate(fd, 0) == 0);
    if (!usable) {
        LogPrintf("Error : %s is no regular file the game can write; it is left as it is\n",
                  fs::path(path).filename().c_str());
        ::close(fd);
        return none;
    }
    std::FILE* file = ::fdopen(fd, append ? "ab" : "wb");
    if (file == nullptr) ::close(fd);
    return WritableFile(file, std::fclose);
}

bool WriteTextFile(const std::string& path, std::string_view text) { return WriteFileAtomically(path, text); }

bool WriteTextToCaches(std::string_view name, std::string_view text) {
    return WriteFileAtomically(GetCachesPath(name), text);
}

bool WriteTextToDocuments(std::string_view name, std::string_view text) {
    return WriteFileAtomically(GetDocumentsPath(name), text);
}
