// A downloaded patch archive as the installer takes it after the last download: counted,
// unpacked into the stage, its file lists read and its files moved into the patch folder.
// Whatever the archive holds, the installation is all or nothing: a failed one leaves the
// installed files and the versions in force as they were, and no journal behind.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "FuzzSupport.h"
#include "Scene/GameScene/Startup/CurrentVersion.h"
#include "Scene/GameScene/Startup/PatchInstallJournal.h"
#include "Scene/GameScene/Startup/PatchManager.h"
#include "support/TempFolders.h"

namespace {
constexpr int32_t kOldPatch = 5;
constexpr int32_t kNewPatch = 9;

// The patch folder holds exactly the one file installed before, unchanged.
bool OldPatchIntact(const std::string& caches) {
    const std::string folder = caches + "/patch";
    int files = 0;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        (void)entry;
        ++files;
    }
    return files == 1 && ReadWholeFile(folder + "/installed.txt") == "old";
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::SilenceGameLog();
    fuzz::UseSampleBundle();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& caches = fuzz::UseSampleBundle();
    std::error_code ec;
    std::filesystem::remove_all(caches, ec);
    TempFolders::Write(caches + "/patch/installed.txt", "old");
    WriteCurrentVersion(1, kOldPatch);
    TempFolders::Write(caches + "/tmp/patch_9.zip", std::string(reinterpret_cast<const char*>(data), size));
    PatchTask task;
    task.valid = true;
    task.fileName = "patch_9.zip";
    task.size = static_cast<int32_t>(size);
    {
        PatchManager manager;
        manager.InstallDownloaded({task}, 1, kNewPatch);
    }
    const int32_t patch = DataVersions::Unpack(GetCurrentVersions()).patch;
    if (std::filesystem::exists(caches + "/" + PatchInstallJournal::kFileName)) std::abort();
    if (patch == kNewPatch) return 0;
    if (patch != kOldPatch || !OldPatchIntact(caches)) std::abort();
    return 0;
}
