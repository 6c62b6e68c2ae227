#pragma once
// File helpers over the three resource folders. Every name that may come from data (tables, XML,
// replies, patch lists) goes through the checked path functions here: a name with "..", an absolute
// path, a NUL byte or no text at all is refused, so it can never reach outside its folder.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "App/FileData.h"

// Converts '\' separators to '/'.
std::string NormaliseResourceName(std::string_view name);

// True when the (normalised) name is a non-empty relative path without "..", NUL or a leading '/'.
bool IsSafeResourceName(std::string_view name);
// A safe name with no folder part: what a patch's file list may name. It may hold control
// characters (a list written with CRLF line ends keeps a carriage return in every name).
bool IsFolderFreeName(std::string_view name);
// A folder-free name without control characters: what a download may write (patch entries,
// archive names), so it fits one line of the records that list installed files.
bool IsFlatResourceName(std::string_view name);

// The Caches sub-folder that holds installed patch files; the resource lookup tries it first, and
// the version purge empties only it.
inline constexpr const char* kPatchFolderName = "patch";

// folder + "/" + normalised name, or "" when the name is refused or the folder is unset.
std::string JoinInFolder(const std::string& folder, std::string_view name);

// Looks the name up in the patch folder, Caches, Documents, then the bundle, so patched files win. Null when
// the name is refused or no folder has a readable file of that name within its kind's bound
// (MaxResourceBytes): an over-large copy is passed over unread.
FileDataPtr LoadResourceFile(std::string_view name);
FileDataPtr LoadFileFromBundle(std::string_view name);

// The read cap: no file larger than this is ever read whole, whatever it holds. A reader whose
// format is smaller (a version file, the settings, a cache the game writes) passes its own bound,
// so an over-large copy costs one size query instead of a whole read.
inline constexpr std::uintmax_t kMaxReadBytes = 512u * 1024u * 1024u;

FileDataPtr LoadFileFromCaches(std::string_view name, std::uintmax_t maxBytes = kMaxReadBytes);
FileDataPtr LoadFileFromDocuments(std::string_view name, std::uintmax_t maxBytes = kMaxReadBytes);

// Reads a file by its full path (the caller built the path); null when missing, unreadable or
// larger than maxBytes.
FileDataPtr LoadFileAtPath(const std::string& path, std::uintmax_t maxBytes = kMaxReadBytes);
// The first bytes of a regular file, at most maxBytes of them (never more than kMaxReadBytes);
// `longer` tells whether the file holds more. Null when missing, unreadable or no regular file.
FileDataPtr LoadFileHeadAtPath(const std::string& path, std::uintmax_t maxBytes, bool& longer);
// Whether the path names a regular file larger than maxBytes (nothing is read).
bool IsFileLargerThan(const std::string& path, std::uintmax_t maxBytes);

// Full paths of names inside each folder; "" when refused or the folder is unset.
std::string GetCachesPath(std::string_view name);
std::string GetDocumentsPath(std::string_view name);
std::string GetBundlePath(std::string_view name);

bool IsReadableFile(const std::string& path);
bool IsDirectory(const std::string& path);

// mkdir -p: every folder it makes gets the mode (less the process umask); folders that exist are
// left as they are. True when the folder exists afterwards.
bool MakeDirectory(const std::string& path, int mode = 0755);

// Every clearing, removing, moving and writing below Caches and Documents goes through FolderPlace:
// no link is followed at any depth. A link met on the way, or where a folder is emptied, is
// removed as a link (what it names is never touched) and named in the log.

// Deletes every entry directly inside the folder but its sub-folders (files, and links, FIFOs and
// devices themselves), and the folder itself when removeFolder is set. Returns -1 when the path is
// not a folder (a link in its place goes, as a link), else 0.
int ClearDirectory(const std::string& folder, bool removeFolder);

// Deletes a file, or a folder with its contents. Only paths inside Caches or Documents are
// touched; anything else is refused. A link is removed itself, at the path or anywhere below it:
// never what it names. Returns whether the path is gone afterwards.
bool RemoveFile(const std::string& path);
bool RemoveCachesFile(std::string_view name);

// What a damaged file's name gets when it is set aside: kept for a person to look at, out of the
// way of the reader that refused it and of the next write.
inline constexpr const char* kAsideSuffix = ".damaged";
// The most aside copies one name keeps: path + kAsideSuffix, then ".2" to this number after it.
inline constexpr int kMaxAsideCopies = 20;
// Renames the file (or link, FIFO or folder) at the path to the first free aside name:
// path + kAsideSuffix, else path + kAsideSuffix + ".2" and so on up to kMaxAsideCopies. An earlier
// aside copy, or anything else at an aside name, is never replaced: what it holds may be the only
// copy of what was salvaged. A file kept at an aside name already (LinkFileAside) only loses its own
// name. True when it was moved.
bool SetFileAside(const std::string& path);
// Gives the file at the path a second name, the first free aside name as SetFileAside picks it,
// and leaves it where it is: a damaged file is kept aside this way before its repaired copy is
// renamed over it, so that at no moment is nothing at its name. A file given its aside name already
// (a damage met again at every start while the disk is too full for its repair) keeps that one. The
// aside path, or "" when none could be made (a folder cannot be linked).
std::string LinkFileAside(const std::string& path);
// Sets aside what stands at the path when it is no entry of the kind the game keeps there (where a
// folder belongs: anything else, a link too; where a file belongs: a folder, which no write can
// replace), and names it in the log ("Caches/tmp is a link where a folder belongs; moved aside").
// True when something of the wrong kind stood there.
bool SetAsideWrongKind(const std::string& path, bool wantFolder);
// Makes a folder the game keeps (mkdir -p with the mode); when something other than a folder lies
// at its name (a file, a link, a FIFO), that is set aside first and the folder made in its place.
// True when the folder exists afterwards.
bool MakeKeptFolder(const std::string& path, int mode = 0755);

// Moves one Caches file over another. -1 when the source is not readable, else 0 on success, -1 on failure.
int RenameCachesFile(std::string_view from, std::string_view to);

// Writes the whole text to a temporary file beside the target and renames it over the target, so
// a crash never leaves half a file; the bytes are flushed to the disk before the rename. Creates
// missing parent folders. A folder at the target is set aside (SetAsideWrongKind) and a link
// replaced as a link. A mode (such as 0600 for a file holding an identity) is applied to the
// temporary file before any byte is written.
bool WriteFileAtomically(const std::string& path, std::string_view bytes, int mode = -1);
// The mode of a file only its owner may read: identities, receipts, transactions, analytics.
inline constexpr int kPrivateFileMode = 0600;
// The temporary file name WriteFileAtomically uses beside the target: target + kAtomicTempInfix + pid.
inline constexpr const char* kAtomicTempInfix = ".tmp";
// Whether the file name is a temporary of WriteFileAtomically ("<target>.tmp<pid>") whose process is
// gone: a kill between the write and the rename leaves it for good. A live process's is its own.
bool IsDeadAtomicTemporary(std::string_view name);
// Deletes the dead temporaries (IsDeadAtomicTemporary) lying directly inside Caches or Documents,
// never in a sub-folder and never any other file; returns how many went.
int RemoveDeadAtomicTemporaries(const std::string& folder);
// Called with the target's path once its temporary file is complete and before the rename (tests
// that end the process there); empty by default.
void SetAtomicWriteObserver(std::function<void(const std::string& target)> observer);
// Opens a file the game writes in place (a log, a download, an unpacked entry), appended to or
// emptied, and made with the mode when missing (-1: 0666 less the umask). It never waits and never
// writes through anything but a regular file: a FIFO or a device in the file's place is refused
// (null), as the readers refuse them, where opening a FIFO would wait for a reader forever; a folder
// there is set aside, and a link removed as a link (refused outside Caches and Documents). On a
// failure errno tells why (ENOSPC for a full disk, ENOENT for a missing folder, ...).
using WritableFile = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;
WritableFile OpenFileForWriting(const std::string& path, bool append, int mode = -1);
bool WriteTextFile(const std::string& path, std::string_view text);
bool WriteTextToCaches(std::string_view name, std::string_view text);
bool WriteTextToDocuments(std::string_view name, std::string_view text);
