#include "Scene/GameScene/Startup/PatchCacheCheck.h"

#include <zlib.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "App/FileUtil.h"
#include "App/Log.h"
#include "App/PropertyTree.h"
#include "App/StringUtil.h"
#include "Scene/GameScene/Startup/CurrentVersion.h"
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

// Size and CRC-32 of an installed file; false when it cannot be read.
bool Measure(const std::string& name, RecordedFile& out) {
    FileDataPtr file = LoadFileAtPath(JoinInFolder(PatchFolder(), name));
    if (!file) return false;
    const std::string_view bytes = file->view();
    out.name = name;
    out.size = static_cast<int64_t>(bytes.size());
    out.crc = static_cast<uint32_t>(crc32(crc32(0L, nullptr, 0), reinterpret_cast<const Bytef*>(bytes.data()),
                                          static_cast<uInt>(bytes.size())));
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
    const std::string aside = path + PatchCacheCheck::kAsideSuffix;
    fs::remove(aside, ec);  // an earlier aside of the same entry, if it is a file or an empty folder
    fs::rename(path, aside, ec);
    LogPrintf("Error : Caches/%s is a %s where a %s belongs; moved aside%s\n", name,
              wantFolder ? "file" : "folder", wantFolder ? "folder" : "file", ec ? " failed" : "");
    return true;
}

}  // namespace

bool PatchCacheCheck::IsDamagedFile(const std::string& path) {
    FileDataPtr file = LoadFileAtPath(path);
    if (!file) return true;
    if (!path.ends_with(".json")) return false;
    PropertyTree tree;
    return !tree.Parse(file->view());
}

void PatchCacheCheck::RecordInstalled() {
    std::string text;
    for (const std::string& name : InstalledNames()) {
        RecordedFile file;
        if (!Measure(name, file)) continue;  // unreadable now: the start-up check finds it missing
        text += name + "\t" + std::to_string(file.size) + "\t" + std::to_string(file.crc) + "\n";
    }
    text += std::string(kEndMark) + "\n";
    if (!WriteTextToCaches(kManifestName, text)) LogPrintf("Error : the patch record could not be written\n");
}

bool PatchCacheCheck::MatchesRecord(std::string& damaged) {
    const std::string path = GetCachesPath(kManifestName);
    if (!fs::exists(path)) return true;
    FileDataPtr file = LoadFileAtPath(path);
    if (!file) {
        damaged = kManifestName;
        return false;
    }
    bool ended = false;
    for (const std::string_view piece : SplitText(file->view(), '\n')) {
        const std::string line(piece);
        if (line.empty()) continue;
        if (ended) break;
        if (line == kEndMark) {
            ended = true;
            continue;
        }
        RecordedFile recorded, found;
        if (!ReadRecordLine(line, recorded)) {
            damaged = kManifestName;
            return false;
        }
        if (!Measure(recorded.name, found) || found.size != recorded.size || found.crc != recorded.crc) {
            damaged = recorded.name;
            return false;
        }
    }
    if (!ended) damaged = kManifestName;
    return ended;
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
