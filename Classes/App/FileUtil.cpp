#include "App/FileUtil.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "App/FolderPlace.h"
#include "App/Log.h"
#include "App/ResourceFolders.h"
#include "App/ResourceKind.h"
#include "App/StringUtil.h"

namespace fs = std::filesystem;

namespace {
FileDataPtr LoadFromFolder(const std::string& folder, std::string_view name,
                           std::uintmax_t maxBytes = kMaxReadBytes) {
    const std::string path = JoinInFolder(folder, name);
    if (path.empty() || !IsReadableFile(path)) return nullptr;
    return LoadFileAtPath(path, maxBytes);
}

// The names in an open folder ("." and ".." left out); the folder stays open.
std::vector<std::string> NamesIn(int folder) {
    std::vector<std::string> names;
    const int copy = ::dup(folder);
    DIR* listing = copy >= 0 ? ::fdopendir(copy) : nullptr;
    if (listing == nullptr) {
        if (copy >= 0) ::close(copy);
        return names;
    }
    while (const dirent* entry = ::readdir(listing)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(listing);
    return names;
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

namespace {
using Walk = FolderPlace::Walk;

// The kind of what lies at a place, as the log names it.
const char* KindName(const struct stat& status) {
    if (S_ISLNK(status.st_mode)) return "link";
    if (S_ISDIR(status.st_mode)) return "folder";
    return S_ISREG(status.st_mode) ? "file" : "FIFO or device";
}

// Sets aside what stands at the place when it is no entry of the kind the game keeps there: where a
// folder belongs, anything but a folder (a link too: it is moved as the link); where a file belongs,
// a folder (anything else a write replaces). True when something of the wrong kind stood there.
bool SetAsideWrongKindAt(const FolderPlace& place, bool wantFolder) {
    struct stat status {};
    if (!place.Stat(status) || S_ISDIR(status.st_mode) == wantFolder) return false;
    const bool moved = !place.PutAside(false).empty();
    LogPrintf("Error : %s is a %s where a %s belongs; %s\n", place.Shown().c_str(), KindName(status),
              wantFolder ? "folder" : "file", moved ? "moved aside" : "it could not be moved aside");
    return true;
}

// Removes the entry, a folder with everything in it; nothing it holds is followed: a link inside
// goes as a link. Deeper than this is no folder the game made.
constexpr int kMaxRemoveDepth = 64;

bool RemoveEntryAt(int folder, const std::string& name, const std::string& shown, int depth) {
    struct stat status {};
    if (::fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT;
    if (!S_ISDIR(status.st_mode)) {
        if (S_ISLNK(status.st_mode)) FolderPlace::LogLinkRemoved(shown);
        return ::unlinkat(folder, name.c_str(), 0) == 0 || errno == ENOENT;
    }
    if (depth >= kMaxRemoveDepth) return false;
    const int inner = ::openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (inner < 0) return false;
    bool removed = true;
    for (const std::string& entry : NamesIn(inner))
        removed &= RemoveEntryAt(inner, entry, shown + "/" + entry, depth + 1);
    ::close(inner);
    return removed && ::unlinkat(folder, name.c_str(), AT_REMOVEDIR) == 0;
}
}  // namespace

bool MakeDirectory(const std::string& path, int mode) {
    // Each missing folder is made with the mode itself, so a private folder is never open to
    // others, not even for a moment; folders that exist keep theirs.
    FolderPlace place;
    if (FolderPlace::Open(path, true, place, mode) != Walk::Found) return false;
    place.RemoveLink();
    if (::mkdirat(place.Folder(), place.Name().c_str(), static_cast<mode_t>(mode)) != 0 && errno != EEXIST)
        return false;
    struct stat status {};
    // A game folder itself may be a link the player made: it is judged by what it names.
    return place.InGameFolder() ? place.Stat(status) && S_ISDIR(status.st_mode) : IsDirectory(path);
}

int ClearDirectory(const std::string& folder, bool removeFolder) {
    FolderPlace place;
    if (FolderPlace::Open(folder, false, place) != Walk::Found) return -1;
    const int inner =
        ::openat(place.Folder(), place.Name().c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (inner < 0) {
        // A link in the folder's place goes as a link: what it names is never emptied.
        place.RemoveLink();
        return -1;
    }
    // A FIFO, a device or a link left in a folder the game empties would stand where the game
    // writes next: it goes too (a link itself, never what it names). Folders stay.
    for (const std::string& name : NamesIn(inner)) {
        struct stat status {};
        if (::fstatat(inner, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 || S_ISDIR(status.st_mode))
            continue;
        if (S_ISLNK(status.st_mode)) FolderPlace::LogLinkRemoved(place.Shown() + "/" + name);
        ::unlinkat(inner, name.c_str(), 0);
    }
    ::close(inner);
    if (removeFolder) ::unlinkat(place.Folder(), place.Name().c_str(), AT_REMOVEDIR);
    return 0;
}

bool RemoveFile(const std::string& path) {
    FolderPlace place;
    const Walk walk = FolderPlace::Open(path, false, place);
    if (walk == Walk::Failed || (walk == Walk::Found && !place.InGameFolder())) {
        LogPrintf("Error : refused to remove a path outside the game's folders\n");
        return false;
    }
    // A folder on the way that is missing (or was a link, removed as one): nothing is there.
    return walk == Walk::Absent || RemoveEntryAt(place.Folder(), place.Name(), place.Shown(), 0);
}

namespace {
std::string AsidePath(const std::string& path, const std::string& aside) {
    return aside.empty() ? std::string() : (fs::path(path).lexically_normal().parent_path() / aside).string();
}
}  // namespace

bool SetFileAside(const std::string& path) {
    FolderPlace place;
    return FolderPlace::Open(path, false, place) == Walk::Found && !place.PutAside(false).empty();
}

std::string LinkFileAside(const std::string& path) {
    FolderPlace place;
    if (FolderPlace::Open(path, false, place) != Walk::Found) return {};
    return AsidePath(path, place.PutAside(true));
}

bool SetAsideWrongKind(const std::string& path, bool wantFolder) {
    FolderPlace place;
    return FolderPlace::Open(path, false, place) == Walk::Found && SetAsideWrongKindAt(place, wantFolder);
}

bool MakeKeptFolder(const std::string& path, int mode) {
    FolderPlace place;
    if (FolderPlace::Open(path, false, place) == Walk::Found && SetAsideWrongKindAt(place, true)) {
        struct stat status {};
        if (place.Stat(status)) return false;  // it could not be moved aside
    }
    return MakeDirectory(path, mode);
}

bool RemoveCachesFile(std::string_view name) {
    const std::string path = GetCachesPath(name);
    return !path.empty() && RemoveFile(path);
}

int RenameCachesFile(std::string_view from, std::string_view to) {
    FolderPlace source, target;
    if (FolderPlace::Open(GetCachesPath(from), false, source) != Walk::Found ||
        FolderPlace::Open(GetCachesPath(to), false, target) != Walk::Found)
        return -1;
    struct stat status {};
    // Only a file moves: a link at the source would carry what it names into the patch folder.
    if (!source.Stat(status) || !S_ISREG(status.st_mode)) {
        source.RemoveLink();
        return -1;
    }
    target.RemoveLink();
    return ::renameat(source.Folder(), source.Name().c_str(), target.Folder(), target.Name().c_str()) == 0
               ? 0
               : -1;
}

namespace {
// Writes the bytes to a new file and flushes them to the disk: the rename that follows must never
// put a file in place whose bytes a power cut can still take away. A mode is set exactly (whatever
// the umask) before any byte is written.
bool WriteDurably(int folder, const std::string& name, std::string_view bytes, int mode) {
    constexpr mode_t kDefaultMode = 0666;  // less the umask, as any new file
    // The temporary is always a new file: whatever lies at its name (a dead run's temporary, or a
    // link planted there to have another file overwritten) is unlinked, never written through.
    ::unlinkat(folder, name.c_str(), 0);
    const int fd = ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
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

std::function<void(const std::string&)>& AtomicWriteObserver() {
    static std::function<void(const std::string&)> observer;
    return observer;
}
}  // namespace

void SetAtomicWriteObserver(std::function<void(const std::string& target)> observer) {
    AtomicWriteObserver() = std::move(observer);
}

bool WriteFileAtomically(const std::string& path, std::string_view bytes, int mode) {
    FolderPlace place;
    if (FolderPlace::Open(path, true, place) != Walk::Found) return false;
    const int folder = place.Folder();
    const std::string temporary = place.Name() + kAtomicTempInfix + std::to_string(getpid());
    if (!WriteDurably(folder, temporary, bytes, mode)) {
        ::unlinkat(folder, temporary.c_str(), 0);
        return false;
    }
    if (AtomicWriteObserver()) AtomicWriteObserver()(path);
    // A folder at the name would refuse the rename at every write: it is set aside. A link there is
    // replaced as a link.
    SetAsideWrongKindAt(place, false);
    place.RemoveLink();
    if (::renameat(folder, temporary.c_str(), folder, place.Name().c_str()) != 0) {
        ::unlinkat(folder, temporary.c_str(), 0);
        return false;
    }
    // The rename is durable only once the folder that holds the names is on the disk too.
    ::fsync(folder);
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
        if (RemoveFile(entry.path().string())) ++removed;
    }
    if (removed > 0) LogPrintf("Removed %d temporary files left by an ended run\n", removed);
    return removed;
}

WritableFile OpenFileForWriting(const std::string& path, bool append, int mode) {
    WritableFile none(nullptr, std::fclose);
    FolderPlace place;
    if (FolderPlace::Open(path, false, place) != Walk::Found) {
        if (errno == 0) errno = ENOENT;
        return none;
    }
    // A folder at the name would refuse every write for good: it is set aside. A link is removed as
    // a link below the game's folders; elsewhere it is refused with the rest below.
    SetAsideWrongKindAt(place, false);
    place.RemoveLink();
    // Without O_NONBLOCK a FIFO's open waits for a reader; O_NOFOLLOW refuses a link in the file's
    // place. The file is emptied only once it is known to be a regular one.
    const int fd =
        ::openat(place.Folder(), place.Name().c_str(),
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
        const int cause = S_ISREG(status.st_mode) ? errno : EINVAL;
        LogPrintf("Error : %s is no regular file the game can write; it is left as it is\n",
                  place.Shown().c_str());
        ::close(fd);
        errno = cause;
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
