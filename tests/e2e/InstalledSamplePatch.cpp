/*
 * Writes two small patch files and a version file under the given folder, then reads the patch
 * files back to build a manifest of their names, sizes and CRC-32 checksums.
 */
#include "e2e/InstalledSamplePatch.h"

#include <zlib.h>

#include "App/FileUtil.h"
#include "Scene/GameScene/Startup/CurrentVersion.h"
#include "Scene/GameScene/Startup/PatchCacheCheck.h"
#include "support/TempFolders.h"

void InstallSamplePatch(const std::string& caches, const std::vector<std::string>& extra) {
    const std::string patch = caches + "/" + kPatchFolderName + "/";
    TempFolders::Write(patch + "patch_sample_note.txt", "Installed by the sample patch.\n");
    TempFolders::Write(patch + "patch_sample_table.csv", "id,name\n1,sample\n");
    TempFolders::Write(caches + "/" + kCurrentVersionFileName, "CSV-Version:2\nPatch-Version:2\n");
    std::vector<std::string> names = {"patch_sample_note.txt", "patch_sample_table.csv"};
    names.insert(names.end(), extra.begin(), extra.end());
    std::string record;
    for (const std::string& name : names) {
        // Reads what is on disk, so the writes above must come first and the extra files must
        // exist before the call.
        const std::string bytes = ReadWholeFile(patch + name);
        const uLong crc = crc32(crc32(0L, nullptr, 0), reinterpret_cast<const Bytef*>(bytes.data()),
                                static_cast<uInt>(bytes.size()));
        // The table's line, for example, holds its name, 17 and its checksum, separated by tabs.
        record += name + "\t" + std::to_string(bytes.size()) + "\t" + std::to_string(crc) + "\n";
    }
    // The closing END line carries the same two 2s as the version file.
    TempFolders::Write(caches + "/" + PatchCacheCheck::kManifestName, record + "END\t2\t2\n");
}
