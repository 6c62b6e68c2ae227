#pragma once
// Where an entry below Caches or Documents lies, reached without following a link at any depth: the
// folder that holds it is opened name by name from its game folder, each with O_NOFOLLOW, so a link
// planted anywhere on the way is met as a link, removed as one (what it names is never touched) and
// named in the log. Every clearing, removing, moving and writing of FileUtil acts on the entry
// through the folder held here (the *at calls), so nothing a link names is reached after the walk.
// Outside the game folders (a screenshot, a test's own folder) the path's folders are opened as
// given, and only the entry itself is judged where it lies.
#include <sys/stat.h>

#include <string>

class FolderPlace {
public:
    enum class Walk { Found, Absent, Failed };

    FolderPlace() = default;
    ~FolderPlace();
    FolderPlace(FolderPlace&& other) noexcept;
    FolderPlace& operator=(FolderPlace&& other) noexcept;
    FolderPlace(const FolderPlace&) = delete;
    FolderPlace& operator=(const FolderPlace&) = delete;

    // Opens the folder that holds the path's entry. Absent when a folder on the way is missing (or a
    // link, which goes, or a file); with makeFolders a missing one is made with the mode (and a file
    // in a folder's place fails the walk). Failed for a path that names no entry or a folder that
    // cannot be opened or made (errno tells why).
    static Walk Open(const std::string& path, bool makeFolders, FolderPlace& out, int mode = 0777);

    int Folder() const { return folder_; }
    const std::string& Name() const { return name_; }
    // How the log names the entry: "Caches/tmp/files", or its file name outside the game folders.
    const std::string& Shown() const { return shown_; }
    // Whether the entry lies below Caches or Documents: only there is a link met removed.
    bool InGameFolder() const { return inGame_; }

    // The status of a name in the folder as it lies (a link is a link); false when nothing is there.
    bool StatName(const std::string& name, struct stat& status) const;
    bool Stat(struct stat& status) const { return StatName(name_, status); }
    // When the entry is a link below a game folder: removes it as a link and names it in the log.
    bool RemoveLink() const;

    // Puts the entry at its first free aside name ("<name>.damaged", then ".2" on), never replacing
    // what stands at one; `secondName` keeps it at its own name too (a hard link). An entry already
    // kept at an aside name (the same file) is not kept again: that aside name is given, and a move
    // only takes its own name away. The aside name (in the same folder), or "" when it could not be
    // kept aside.
    std::string PutAside(bool secondName) const;

    // Logs a link met below a game folder, removed as a link.
    static void LogLinkRemoved(const std::string& shown);

private:
    int folder_ = -1;
    std::string name_;
    std::string shown_;
    bool inGame_ = false;
};
