#include "Scene/GameScene/Startup/PatchInstallJournal.h"

#include <algorithm>

#include "App/FileUtil.h"
#include "App/Log.h"
#include "App/StringUtil.h"
#include "Scene/GameScene/Startup/CurrentVersion.h"
#include "Scene/GameScene/Startup/PatchCacheCheck.h"
#include "Scene/GameScene/Startup/PatchManager.h"

namespace {
std::function<void(int32_t)>& MoveObserver() {
    static std::function<void(int32_t)> observer;
    return observer;
}

std::string StagedName(const std::string& name) {
    return std::string(PatchManager::kStageFolder) + "/" + name;
}
std::string InstalledName(const std::string& name) { return std::string(kPatchFolderName) + "/" + name; }
bool IsCachesFile(const std::string& name) { return IsReadableFile(GetCachesPath(name)); }

// A version exactly as the writer writes it (so "-1" for a number the list could not give).
bool ReadVersion(const std::string& value, int32_t& out) {
    int32_t number = 0;
    if (!ParseDecimal(value, number) || std::to_string(number) != value) return false;
    out = number;
    return true;
}

// One "key:value" line of the journal; false for anything the writer does not write.
bool ReadLine(const std::string& line, PatchInstallJournal& journal) {
    const size_t colon = line.find(':');
    if (colon == std::string::npos) return false;
    const std::string key = line.substr(0, colon);
    const std::string value = line.substr(colon + 1);
    if (key == "CSV-Version") return ReadVersion(value, journal.csvVersion);
    if (key == "Patch-Version") return ReadVersion(value, journal.patchVersion);
    if (key == "M" && IsFlatResourceName(value)) {
        journal.moves.push_back(value);
    } else if ((key == "D" || key == "U" || key == "A") && IsFolderFreeName(value)) {
        // A list line's name as the list gave it (a carriage return included).
        journal.lines.push_back({key[0], value});
    } else {
        return false;
    }
    return true;
}
}  // namespace

void SetPatchMoveObserver(std::function<void(int32_t moved)> observer) {
    MoveObserver() = std::move(observer);
}

bool PatchInstallJournal::Write() const {
    std::string text = "CSV-Version:" + std::to_string(csvVersion) +
                       "\nPatch-Version:" + std::to_string(patchVersion) + "\n";
    for (const std::string& name : moves) text += "M:" + name + "\n";
    for (const ListLine& line : lines) text += std::string(1, line.kind) + ":" + line.name + "\n";
    // The end mark tells a whole journal from a cut one.
    text += "END\n";
    if (text.size() > kMaxBytes) {
        LogPrintf("Error : the patch names more files than its journal may hold; it is refused\n");
        return false;
    }
    return WriteTextToCaches(kFileName, text);
}

bool PatchInstallJournal::Read(PatchInstallJournal& journal, bool& damaged) {
    damaged = IsFileLargerThan(GetCachesPath(kFileName), kMaxBytes);
    FileDataPtr file = damaged ? nullptr : LoadFileFromCaches(kFileName, kMaxBytes);
    if (!file) return false;
    journal = {};
    const std::string_view text = file->view();
    bool ended = false;
    int versions = 0;
    // Read line by line up to the first fault: a damaged journal costs no more than its read.
    for (size_t from = 0; from < text.size();) {
        const size_t end = std::min(text.find('\n', from), text.size());
        const std::string line(text.substr(from, end - from));
        from = end + 1;
        if (ended || line.empty()) {
            damaged = true;
            break;
        }
        if (line == "END") {
            ended = true;
            continue;
        }
        if (!ReadLine(line, journal)) {
            damaged = true;
            break;
        }
        if (line.rfind("CSV-Version:", 0) == 0 || line.rfind("Patch-Version:", 0) == 0) ++versions;
    }
    damaged = damaged || !ended || versions != 2;
    return !damaged;
}

bool PatchInstallJournal::Apply(const std::function<void(int64_t, int64_t)>& onLine) const {
    const auto deleted = [this](const std::string& name) {
        return std::any_of(lines.begin(), lines.end(),
                           [&name](const ListLine& line) { return line.kind == 'D' && line.name == name; });
    };
    if (!MakeKeptFolder(GetCachesPath(kPatchFolderName))) return false;
    int32_t moved = 0;
    for (const std::string& name : moves) {
        if (MoveObserver()) MoveObserver()(moved);
        if (IsCachesFile(StagedName(name))) {
            if (RenameCachesFile(StagedName(name), InstalledName(name)) != 0) return false;
        } else if (!IsCachesFile(InstalledName(name)) && !deleted(name)) {
            return false;  // neither staged nor installed: the new file is lost
        }
        ++moved;
    }
    if (MoveObserver()) MoveObserver()(moved);
    const auto total = static_cast<int64_t>(lines.size());
    for (int64_t k = 1; k <= total; ++k) {
        const ListLine& line = lines[static_cast<size_t>(k - 1)];
        // A delete line removes one installed file, never a folder.
        if (line.kind == 'D' && IsCachesFile(InstalledName(line.name)))
            RemoveCachesFile(InstalledName(line.name));
        if (onLine) onLine(k, total);
    }
    // The record of the installed files is written while the journal still stands: an interruption
    // before the versions are written finishes here again and records anew.
    PatchCacheCheck::RecordInstalled(moves, DataVersions{csvVersion, patchVersion});
    WriteCurrentVersion(csvVersion, patchVersion);
    RemoveCachesFile(kFileName);
    return true;
}

bool PatchInstallJournal::FinishInterrupted() {
    PatchInstallJournal journal;
    bool damaged = false;
    if (!Read(journal, damaged) && !damaged) return true;
    if (!damaged && journal.Apply()) {
        LogPrintf("Patch: finished an installation that was interrupted\n");
        ClearDirectory(GetCachesPath(PatchManager::kStageFolder), false);
        return true;
    }
    LogPrintf("Patch: an interrupted installation cannot be finished; installed patches purged\n");
    Purge();
    return false;
}

void PatchInstallJournal::Purge() {
    ClearDirectory(GetCachesPath(kPatchFolderName), false);
    ClearDirectory(GetCachesPath(PatchManager::kStageFolder), false);
    // With the patches gone the bundle's data is in force, and its versions are the ones recorded, as
    // when the start drops patches older than the bundle. The old copy goes first: a write that fails
    // leaves none, which reads as the bundle's too.
    RemoveCachesFile(kCurrentVersionFileName);
    const DataVersions bundle = DataVersions::Unpack(ReadBundleVersions());
    WriteCurrentVersion(bundle.csv, bundle.patch);
    RemoveCachesFile(kFileName);
    RemoveCachesFile(PatchCacheCheck::kManifestName);
}
