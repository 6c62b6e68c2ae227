#include "Scene/GameScene/Startup/CurrentVersion.h"

#include <sstream>

#include "App/FileUtil.h"
#include "App/StringUtil.h"
#include "Scene/GameScene/Startup/PatchCacheCheck.h"
#include "Scene/GameScene/Startup/PatchInstallJournal.h"

namespace {
DataVersions ReadFile(FileDataPtr file) {
    if (!file || file->size <= 0) return {};
    return ParseVersionsText(std::string(file->bytes.get(), static_cast<size_t>(file->size)));
}
}  // namespace

uint64_t DataVersions::Pack() const {
    return static_cast<uint64_t>(static_cast<uint32_t>(csv)) |
           (static_cast<uint64_t>(static_cast<uint32_t>(patch)) << 32);
}

DataVersions DataVersions::Unpack(uint64_t packed) {
    return {static_cast<int32_t>(static_cast<uint32_t>(packed & 0xFFFFFFFFu)),
            static_cast<int32_t>(static_cast<uint32_t>(packed >> 32))};
}

DataVersions ParseVersionsText(const std::string& text) {
    DataVersions versions;
    for (const std::string_view piece : SplitText(text, '\n')) {
        const std::string line(piece);
        if (line.empty()) break;  // nothing after an empty line counts
        const size_t colon = line.find(':');
        if (colon != std::string::npos && colon + 1 < line.size()) {
            const std::string key = line.substr(0, colon);
            // A number that does not fit is not a version: the line counts as absent.
            int32_t value = 0;
            if (!ParseDecimal(std::string_view(line).substr(colon + 1), value)) value = 0;
            if (key == "CSV-Version")
                versions.csv = value;
            else if (key == "Patch-Version")
                versions.patch = value;
        }
    }
    return versions;
}

uint64_t ReadBundleVersions() {
    const std::string path = GetBundlePath(kCurrentVersionFileName);
    return path.empty() ? 0 : ReadVersionsFileAt(path);
}

uint64_t ReadCachesVersions() { return ReadVersionsFileAt(GetCachesPath(kCurrentVersionFileName)); }

uint64_t ReadVersionsFileAt(const std::string& path) {
    // A copy larger than any two version lines is damaged: it reads as no version, unread.
    return path.empty() ? 0 : ReadFile(LoadFileAtPath(path, kMaxVersionFileBytes)).Pack();
}

void WriteCurrentVersion(int32_t csv, int32_t patch) {
    std::ostringstream text;
    text << "CSV-Version:" << csv << "\nPatch-Version:" << patch << "\n";
    WriteTextToCaches(kCurrentVersionFileName, text.str());
}

void InitCurrentVersion() {
    // A patch installation the last run did not finish is completed (or undone) before any data
    // file or version is read.
    PatchInstallJournal::FinishInterrupted();
    // A damaged installed patch or Caches entry is dropped here, so the check fetches it again.
    PatchCacheCheck::CheckAtStart();
    const DataVersions bundle = DataVersions::Unpack(ReadBundleVersions());
    const DataVersions caches = DataVersions::Unpack(ReadCachesVersions());
    if (caches.csv >= bundle.csv && caches.patch >= bundle.patch) return;
    if (caches.csv == 0 && caches.patch == 0) return;
    ClearDirectory(GetCachesPath(kPatchFolderName), false);
    RemoveCachesFile(PatchCacheCheck::kManifestName);
    WriteCurrentVersion(bundle.csv, bundle.patch);
}

uint64_t GetCurrentVersions() {
    const DataVersions caches = DataVersions::Unpack(ReadCachesVersions());
    if (caches.csv != 0 && caches.patch != 0) return caches.Pack();
    return ReadBundleVersions();
}
