#include "Scene/GameScene/Startup/PatchCacheCheck.h"

#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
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
// A time of last change the record does not give: the file is read as changed.
constexpr int64_t kNoTime = -1;

struct RecordedFile {
    std::string name;
    int64_t size = 0;
    uint32_t crc = 0;
    int64_t changed = kNoTime;  // the file's time of last change, in nanoseconds
};

// The whole record: the files and the versions the installation made (absent in a record written
// before records named them).
struct Record {
    std::vector<RecordedFile> files;
    std::optional<DataVersions> versions;
};

std::string PatchFolder() { return GetCachesPath(kPatchFolderName); }

// The regular files and the links directly inside the patch folder, by name: a link is checked as
// any file there (and is damage: the lookup would read what it names as a patched file).
std::vector<std::string> InstalledNames() {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(PatchFolder(), ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_symlink(ec) || it->is_regular_file(ec)) names.push_back(it->path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

uint32_t Crc32Of(std::string_view bytes) {
    return static_cast<uint32_t>(crc32(crc32(0L, nullptr, 0), reinterpret_cast<const Bytef*>(bytes.data()),
                                       static_cast<uInt>(bytes.size())));
}

// The size and time of last change of a regular file; false when it is none.
bool StatFile(const std::string& path, int64_t& size, int64_t& changed) {
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(path, ec);
    if (ec || !fs::is_regular_file(status)) return false;
    const auto bytes = fs::file_size(path, ec);
    if (ec) return false;
    const auto time = fs::last_write_time(path, ec);
    if (ec) return false;
    size = static_cast<int64_t>(bytes);
    changed = std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch()).count();
    return true;
}

// Size, CRC-32 and time of last change of an installed file read within its kind's bound; false
// when it cannot be read.
bool Measure(const std::string& name, RecordedFile& out) {
    const std::string path = JoinInFolder(PatchFolder(), name);
    int64_t size = 0;
    if (!StatFile(path, size, out.changed)) return false;
    FileDataPtr file = LoadFileAtPath(path, MaxResourceBytes(name));
    if (!file) return false;
    out.name = name;
    out.size = static_cast<int64_t>(file->view().size());
    out.crc = Crc32Of(file->view());
    return true;
}

bool ReadNumber(const std::string& text, int64_t& value) { return ParseDecimal(text, value); }

// One "name\tsize\tcrc\ttime" line of the record (a record of an earlier build gives no time).
bool ReadRecordLine(const std::string& line, RecordedFile& out) {
    const std::vector<std::string_view> fields = SplitText(line, '\t');
    if (fields.size() != 3 && fields.size() != 4) return false;
    int64_t size = 0, crc = 0, changed = kNoTime;
    out.name = std::string(fields[0]);
    if (!IsFlatResourceName(out.name) || !ReadNumber(std::string(fields[1]), size) ||
        !ReadNumber(std::string(fields[2]), crc) || size < 0 || crc < 0 || crc > UINT32_MAX)
        return false;
    if (fields.size() == 4 && !ReadNumber(std::string(fields[3]), changed)) return false;
    out.size = size;
    out.crc = static_cast<uint32_t>(crc);
    out.changed = changed;
    return true;
}

// The end line: "END", then the versions the installation made.
bool ReadEndLine(const std::string& line, std::optional<DataVersions>& versions) {
    if (line == kEndMark) return true;
    const std::vector<std::string_view> fields = SplitText(line, '\t');
    int32_t csv = 0, patch = 0;
    if (fields.size() != 3 || fields[0] != kEndMark || !ParseDecimal(fields[1], csv) ||
        !ParseDecimal(fields[2], patch))
        return false;
    versions = DataVersions{csv, patch};
    return true;
}

// Reads the record: false when it is damaged (a line the writer does not write, a file named
// twice, no end line). A missing record reads as empty.
bool ReadRecord(Record& record, bool& exists) {
    const std::string path = GetCachesPath(PatchCacheCheck::kManifestName);
    std::error_code ec;
    exists = fs::exists(fs::symlink_status(path, ec));
    if (!exists) return true;
    FileDataPtr file = LoadFileAtPath(path, PatchCacheCheck::kMaxRecordBytes);
    if (!file) return false;
    const std::string_view text = file->view();
    std::set<std::string, std::less<>> names;
    bool ended = false;
    for (size_t from = 0; from < text.size() && !ended;) {
        const size_t end = std::min(text.find('\n', from), text.size());
        const std::string line(text.substr(from, end - from));
        from = end + 1;
        if (line.empty()) continue;
        if (line.rfind(kEndMark, 0) == 0 && ReadEndLine(line, record.versions)) {
            ended = true;
            continue;
        }
        // The record names each file once.
        RecordedFile recorded;
        if (!ReadRecordLine(line, recorded) || !names.insert(recorded.name).second) return false;
        record.files.push_back(std::move(recorded));
    }
    return ended;
}

void WriteRecord(const Record& record) {
    std::string text;
    for (const RecordedFile& file : record.files) {
        text += file.name + "\t" + std::to_string(file.size) + "\t" + std::to_string(file.crc) + "\t" +
                std::to_string(file.changed) + "\n";
    }
    text += kEndMark;
    if (record.versions) {
        text += "\t" + std::to_string(record.versions->csv) + "\t" + std::to_string(record.versions->patch);
    }
    text += "\n";
    if (!WriteTextToCaches(PatchCacheCheck::kManifestName, text))
        LogPrintf("Error : the patch record could not be written\n");
}

// Moves a Caches entry of the wrong kind aside ("<name>.damaged"), a link as the link; nothing of
// it is deleted. True when one stood there.
bool MoveAsideUnless(const char* name, bool wantFolder) {
    return SetAsideWrongKind(GetCachesPath(name), wantFolder);
}

// Whether an installed file is sound: a regular file within its kind's bound, of the size and CRC
// its record gives (when it has one), read by the reader that will use it and holding what the game
// asks of it. A file of a kind the game never reads is read only to be measured against its record.
// The log names a file the reader refuses and why.
bool IsSoundFile(const std::string& path, const RecordedFile* expected) {
    const std::string name = fs::path(path).filename().string();
    const bool read = InstalledFileReader::IsRead(name);
    std::error_code ec;
    if (fs::is_symlink(fs::symlink_status(path, ec)) || !IsReadableFile(path)) return false;
    if (!read && expected == nullptr) return true;
    FileDataPtr file = LoadFileAtPath(path, MaxResourceBytes(name));
    if (!file) {
        LogPrintf("Error : the installed %s is larger than a file of its kind\n", name.c_str());
        return false;
    }
    if (expected != nullptr && (static_cast<int64_t>(file->view().size()) != expected->size ||
                                Crc32Of(file->view()) != expected->crc))
        return false;
    std::string refusal;
    if (InstalledFileReader::Reads(path, std::move(file), refusal)) return true;
    LogPrintf("Error : the patch file %s is refused: %s\n", name.c_str(), refusal.c_str());
    return false;
}
}  // namespace

bool PatchCacheCheck::IsDamagedFile(const std::string& path) { return !IsSoundFile(path, nullptr); }

void PatchCacheCheck::RecordInstalled(const std::vector<std::string>& brought,
                                      std::optional<DataVersions> versions) {
    // What earlier patches brought and this one: a file no patch brought (left in the folder by
    // hand or by a damaged run) is never vouched for, and stays checked by its reader alone.
    Record earlier;
    bool exists = false;
    ReadRecord(earlier, exists);
    std::set<std::string, std::less<>> names;
    for (const RecordedFile& file : earlier.files) names.insert(file.name);
    names.insert(brought.begin(), brought.end());
    Record record;
    record.versions = versions ? versions : earlier.versions;
    for (const std::string& name : names) {
        RecordedFile file;
        if (!IsFlatResourceName(name) || !Measure(name, file)) continue;  // deleted, or unreadable now
        record.files.push_back(std::move(file));
    }
    WriteRecord(record);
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
    // The pictures checked share the texture lists read for them.
    const InstalledFileReader::Batch batch;
    Record record;
    bool exists = false;
    if (!ReadRecord(record, exists)) {
        damaged = kManifestName;
        return false;
    }
    std::set<std::string, std::less<>> recorded;
    bool renewed = false;
    for (RecordedFile& expected : record.files) {
        recorded.insert(expected.name);
        const std::string path = JoinInFolder(PatchFolder(), expected.name);
        int64_t size = 0, changed = kNoTime;
        if (!StatFile(path, size, changed)) {
            damaged = expected.name;
            return false;
        }
        // Unchanged since it was checked: not read again, so a quiet start costs what a clean one does.
        if (size == expected.size && changed == expected.changed && changed != kNoTime) continue;
        if (!IsSoundFile(path, &expected)) {
            damaged = expected.name;
            return false;
        }
        expected.changed = changed;
        renewed = true;
    }
    if (!UnrecordedAreSound(recorded, damaged)) return false;
    // A file found sound after a change of its time (or a record of an earlier build) is recorded
    // with its time, so the next start does not read it again.
    if (exists && renewed) WriteRecord(record);
    return true;
}

bool PatchCacheCheck::VersionFileIsRecorded() {
    const DataVersions bundle = DataVersions::Unpack(ReadBundleVersions());
    const DataVersions caches = DataVersions::Unpack(ReadCachesVersions());
    if (caches.csv <= bundle.csv && caches.patch <= bundle.patch) return true;
    Record record;
    bool exists = false;
    if (!ReadRecord(record, exists) || !exists) return false;
    return !record.versions || (record.versions->csv == caches.csv && record.versions->patch == caches.patch);
}

bool PatchCacheCheck::CheckAtStart() {
    bool sound = true;
    // The patch check makes and empties these folders; a file in their place fails it at every start.
    sound &= !MoveAsideUnless(PatchManager::kTmpFolder, true);
    sound &= !MoveAsideUnless(PatchManager::kStageFolder, true);
    const bool patchWasFile = MoveAsideUnless(kPatchFolderName, true);
    // A folder in the version file's place reads as no version, and the patch repeats at every start.
    sound &= !MoveAsideUnless(kCurrentVersionFileName, false);
    std::string damaged;
    if (patchWasFile || !MatchesRecord(damaged)) {
        LogPrintf("Error : the installed patch is damaged (%s); it is dropped and fetched again\n",
                  patchWasFile ? "the patch folder was a file" : damaged.c_str());
        PatchInstallJournal::Purge();
        sound = false;
    } else if (!VersionFileIsRecorded()) {
        // Versions without the files they stand for would keep the bundle's data until the server
        // passed them.
        LogPrintf(
            "Error : Caches/%s names data no installed patch is recorded for; it is dropped and "
            "fetched again\n",
            kCurrentVersionFileName);
        PatchInstallJournal::Purge();
        sound = false;
    }
    return sound;
}
