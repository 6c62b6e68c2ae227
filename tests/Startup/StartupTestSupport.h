#pragma once
// Shared set-up of the start-up tests: the resource folders in a temporary place, the bundle's
// version file, the application version and zip archives made in memory.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/TempFolders.h"

using ZipEntries = std::vector<std::pair<std::string, std::string>>;

// The bytes of a zip archive holding the entries in order; `stored` writes them uncompressed.
std::string MakeZip(const ZipEntries& entries, bool stored = false);
// One entry of `size` zero bytes (compresses to almost nothing).
std::string MakeZeroZip(const std::string& name, uint64_t size);

class PatchManager;
// Runs a patch check to its end: the HTTP callbacks on this thread, then the worker joined.
void RunPatchCheck(PatchManager& manager);

class StartupTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    void WriteBundleVersions(int csv, int patch);
    void WriteCachesVersions(const std::string& text);
    std::string CachesFile(const std::string& name) const;

    TempFolders folders_;

private:
    std::string savedBundle_, savedCaches_, savedDocuments_;
};
