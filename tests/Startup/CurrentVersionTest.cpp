#include <filesystem>

#include "Scene/GameScene/Startup/CurrentVersion.h"
#include "Scene/GameScene/Startup/PatchCacheCheck.h"
#include "StartupTestSupport.h"

namespace {
using CurrentVersionTest = StartupTest;

TEST(CurrentVersionText, LinesFollowTheFileRules) {
    struct Case {
        const char* text;
        int32_t csv, patch;
    } cases[] = {
        {"CSV-Version:12\nPatch-Version:3\n", 12, 3},
        {"Patch-Version:3\nCSV-Version:12", 12, 3},      // any order, no final line feed
        {"CSV-Version:12\n", 12, 0},                     // one line only
        {"CSV-Version:5\n\nPatch-Version:3\n", 5, 0},    // nothing after an empty line
        {"CSV-Version:\nPatch-Version:4\n", 0, 4},       // nothing after the colon
        {" CSV-Version:9\ncsv-version:9\n", 0, 0},       // key compared exactly
        {"CSV-Version:7\r\nPatch-Version:2\r\n", 7, 2},  // the return ends the number
        {"Patch-Version:abc\n", 0, 0},                   // letters read as 0
        {"CSV-Version:1\nCSV-Version:8\n", 8, 0},        // the later line wins
        {"CSV-Version:-1\nPatch-Version:4\n", -1, 4},
        {"CSV-Version:2147483647\nPatch-Version:1000000000\n", 2147483647, 1000000000},  // ten digits
        {"CSV-Version:4294967297\nPatch-Version:2147483648\n", 0, 0},  // too big: not a version, not 1
        {"CSV-Version:-2147483649\n", 0, 0},
        {"", 0, 0},
    };
    for (const Case& c : cases) {
        const DataVersions v = ParseVersionsText(c.text);
        EXPECT_EQ(v.csv, c.csv) << c.text;
        EXPECT_EQ(v.patch, c.patch) << c.text;
    }
}

TEST(CurrentVersionText, PackKeepsCsvLowAndPatchHigh) {
    const DataVersions v{-1, 4};
    EXPECT_EQ(v.Pack(), (uint64_t{4} << 32) | 0xFFFFFFFFu);
    const DataVersions back = DataVersions::Unpack(v.Pack());
    EXPECT_EQ(back.csv, -1);
    EXPECT_EQ(back.patch, 4);
}

TEST_F(CurrentVersionTest, WriteGivesTheTwoLinesAndReadsBack) {
    WriteCurrentVersion(-1, 4);
    EXPECT_EQ(CachesFile("current_version.cfg"), "CSV-Version:-1\nPatch-Version:4\n");
    WriteBundleVersions(12, 3);
    const DataVersions inForce = DataVersions::Unpack(GetCurrentVersions());
    EXPECT_EQ(inForce.csv, -1);  // both numbers non-zero: the Caches copy counts
    EXPECT_EQ(inForce.patch, 4);
}

TEST_F(CurrentVersionTest, CachesCopyWithAZeroGivesTheBundlePair) {
    WriteBundleVersions(12, 3);
    EXPECT_EQ(DataVersions::Unpack(GetCurrentVersions()).csv, 12);
    WriteCachesVersions("CSV-Version:20\n");
    const DataVersions v = DataVersions::Unpack(GetCurrentVersions());
    EXPECT_EQ(v.csv, 12);
    EXPECT_EQ(v.patch, 3);
}

// The purge empties only the patch folder; notices, portraits and other caches stay.
TEST_F(CurrentVersionTest, StartupPurgesOnlyOlderPatches) {
    struct Case {
        const char* caches;  // "" for no Caches copy
        bool purged;
    } cases[] = {
        {"", false},
        {"CSV-Version:12\nPatch-Version:3\n", false},  // equal
        {"CSV-Version:13\nPatch-Version:4\n", false},  // newer
        {"CSV-Version:12\n", true},                    // patch 0 is older than 3
        {"CSV-Version:13\nPatch-Version:2\n", true},   // newer CSV, older patch
        {"CSV-Version:0\nPatch-Version:0\n", false},   // nothing usable
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all(folders_.Caches());
        WriteBundleVersions(12, 3);
        TempFolders::Write(folders_.Caches() + "/patch/note.txt", "patched");
        if (*c.caches) {
            WriteCachesVersions(c.caches);
            // As the installation of those versions left it.
            PatchCacheCheck::RecordInstalled({"note.txt"}, ParseVersionsText(c.caches));
        }
        TempFolders::Write(folders_.Caches() + "/notices.dat", "kept");
        TempFolders::Write(folders_.Caches() + "/prof_7.png", "kept");
        InitCurrentVersion();
        EXPECT_EQ(std::filesystem::exists(folders_.Caches() + "/patch/note.txt"), !c.purged) << c.caches;
        EXPECT_EQ(CachesFile("notices.dat"), "kept");
        EXPECT_EQ(CachesFile("prof_7.png"), "kept");
        const std::string written = c.purged ? "CSV-Version:12\nPatch-Version:3\n" : c.caches;
        EXPECT_EQ(CachesFile("current_version.cfg"), written) << c.caches;
    }
}
}  // namespace
