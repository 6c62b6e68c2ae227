#include "Scene/GameScene/Startup/PatchCacheCheck.h"

#include <zlib.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <vector>

#include "App/FileUtil.h"
#include "App/Log.h"
#include "App/ResourceKind.h"
#include "App/StringUtil.h"
#include "Scene/GameScene/Startup/CurrentVersion.h"
#include "Scene/GameScene/Startup/InstalledFileReader.h"
#include "Scene/GameScene/Startup/PatchInstallJournal.h"
#include "Scene/GameScene/Startup/PatchManager.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kEndMark = "END";

struct RecordedFile {
    std::string name;
    int64_t size = 0;
    uint32_t crc = 0;
};

std::string PatchFolder() { return GetCachesPath(kPatchFolderName); }

// The regular files directly inside the patch folder, by name.
std::vector<std::string> InstalledNames() {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(PatchFolder(), ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file(ec)) names.push_back(it->path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

uint32_t Crc32Of(std::string_view bytes) {
    return static_cast<uint32_t>(crc32(crc32(0L, nullptr, 0), reinterpret_cast<const Bytef*>(bytes.data()),
                                       static_cast<uInt>(bytes.size())));
}

// Size and CRC-32 of an installed file read within its kind's bound; false when it cannot be read.
bool Measure(const std::string& name, RecordedFile& out) {
    FileDataPtr file = LoadFileAtPath(JoinInFolder(PatchFolder(), name), MaxResourceBytes(name));
    if (!file) return false;
    out.name = name;
    out.size = static_cast<int64_t>(file->view().size());
    out.crc = Crc32Of(file->view());
    return true;
}

// One "name\tsize\tcrc" line of the record.
bool ReadRecordLine(const std::string& line, RecordedFile& out) {
    const size_t first = line.find('\t');
    const size_t second = first == std::string::npos ? std::string::npos : line.find('\t', first + 1);
    if (second == std::string::npos) return false;
    int64_t size = 0, crc = 0;
    out.name = line.substr(0, first);
    if (!IsFlatResourceName(out.name) || !ParseDecimal(line.substr(first + 1, second - first - 1), size) ||
        !ParseDecimal(line.substr(second + 1), crc) || size < 0 || crc < 0 || crc > UINT32_MAX)
        return false;
    out.size = size;
    out.crc = static_cast<uint32_t>(crc);
    return true;
}

// Moves a Caches entry of the wrong kind aside ("<name>.damaged"); nothing of it is deleted.
bool MoveAsideUnless(const char* name, bool wantFolder) {
    const std::string path = GetCachesPath(name);
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(path, ec);
    if (ec || !fs::exists(status)) return false;
    if (fs::is_directory(status) == wantFolder) return false;
    const bool moved = SetFileAside(path);
    LogPrintf("Error : Caches/%s is a %s where a %s belongs; moved aside%s\n", name,
              wantFolder ? "file" : "folder", wantFolder ? "folder" : "file", moved ? "" : " failed");
    return true;
}

}  // namespace

namespace {
// Whether an installed file is sound: a regular file within its kind's bound, of the size and CRC
// its record gives (when it has one), read by the reader that will use it. A file of a kind the
// game never reads is read only to be measured against its record.
bool IsSoundFile(const std::string& path, const RecordedFile* expected) {
    const std::string name = fs::path(path).filename().string();
    const bool read = InstalledFileReader::IsRead(name);
    if (!IsReadableFile(path)) return false;
    if (!read && expected == nullptr) return true;
    FileDataPtr file = LoadFileAtPath(path, MaxResourceBytes(name));
    if (!file) {
        LogPrintf("Error : the installed %s is larger than a file of its kind\n", name.c_str());
        return false;
    }
    if (expected != nullptr && (static_cast<int64_t>(file->view().size()) != expected->size ||
                                Crc32Of(file->view()) != expected->crc))
        return false;
    return InstalledFileReader::Reads(name, std::move(file));
}
}  // namespace

bool PatchCacheCheck::IsDamagedFile(const std::string& path) { return !IsSoundFile(path, nullptr); }

namespace {
// The names the record lists, when it reads; none otherwise.
std::set<std::string, std::less<>> RecordedNames() {
    std::set<std::string, std::less<>> names;
    FileDataPtr file = LoadFileFromCaches(PatchCacheCheck::kManifestName, PatchCacheCheck::kMaxRecordBytes);
    const std::string_view text = file ? file->view() : std::string_view();
    for (size_t from = 0; from < text.size();) {
        const size_t end = std::min(text.find('\n', from), text.size());
        RecordedFile line;
        if (ReadRecordLine(std::string(text.substr(from, end - from)), line)) names.insert(line.name);
        from = end + 1;
    }
    return names;
}
}  // namespace

void PatchCacheCheck::RecordInstalled(const std::vector<std::string>& brought) {
    // What earlier patches brought and this one: a file no patch brought (left in the folder by
    // hand or by a damaged run) is never vouched for, and stays checked by its reader alone.
    std::set<std::string, std::less<>> names = RecordedNames();
    names.insert(brought.begin(), brought.end());
    std::string text;
    for (const std::string& name : names) {
        RecordedFile file;
        if (!IsFlatResourceName(name) || !Measure(name, file)) continue;  // deleted, or unreadable now
        text += name + "\t" + std::to_string(file.size) + "\t" + std::to_string(file.crc) + "\n";
    }
    text += std::string(kEndMark) + "\n";
    if (!WriteTextToCaches(kManifestName, text)) LogPrintf("Error : the patch record could not be written\n");
}

namespace {
// The installed files the record does not name are checked as an installation checks its files.
bool UnrecordedAreSound(const std::set<std::string, std::less<>>& recorded, std::string& damaged) {
    for (const std::string& name : InstalledNames()) {
        if (recorded.count(name) == 0 && PatchCacheCheck::IsDamagedFile(JoinInFolder(PatchFolder(), name))) {
            damaged = name;
            return false;
        }
    }
    return true;
}
}  // namespace

bool PatchCacheCheck::MatchesRecord(std::string& damaged) {
    const std::string path = GetCachesPath(kManifestName);
    if (!fs::exists(path)) return UnrecordedAreSound({}, damaged);
    FileDataPtr file = LoadFileAtPath(path, kMaxRecordBytes);
    if (!file) {
        damaged = kManifestName;
        return false;
    }
    const std::string_view text = file->view();
    std::set<std::string, std::less<>> recorded;
    bool ended = false;
    for (size_t from = 0; from < text.size() && !ended;) {
        const size_t end = std::min(text.find('\n', from), text.size());
        const std::string line(text.substr(from, end - from));
        from = end + 1;
        if (line.empty()) continue;
        if (line == kEndMark) {
            ended = true;
            continue;
        }
        // A file named twice is measured once: the record names each file once.
        RecordedFile expected;
        if (!ReadRecordLine(line, expected) || !recorded.insert(expected.name).second) {
            damaged = kManifestName;
            return false;
        }
        if (!IsSoundFile(JoinInFolder(PatchFolder(), expected.name), &expected)) {
            damaged = expected.name;
            return false;
        }
    }
    if (!ended) {
        damaged = kManifestName;
        return false;
    }
    return UnrecordedAreSound(recorded, damaged);
}

bool PatchCacheCheck::CheckAtStart() {
    bool sound = true;
    // The patch check makes and empties these folders; a file in their place fails it at every start.
    sound &= !MoveAsideUnless(PatchManager::kTmpFolder, true);
    const bool patchWasFile = MoveAsideUnless(kPatchFolderName, true);
    // A folder in the version file's place reads as no version, and the patch repeats at every start.
    sound &= !MoveAsideUnless(kCurrentVersionFileName, false);
    std::string damaged;
    if (patchWasFile || !MatchesRecord(damaged)) {
        LogPrintf("Error : the installed patch is damaged (%s); it is dropped and fetched again\n",
                  patchWasFile ? "the patch folder was a file" : damaged.c_str());
        PatchInstallJournal::Purge();
        sound = false;
    }
    return sound;
}
