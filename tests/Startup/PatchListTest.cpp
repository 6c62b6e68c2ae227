/*
 * Checks how the text of a patch list becomes version numbers and archive entries, and which entry
 * an installed version is given. ParseListHeader and ParseListLine each take one line, while
 * PatchListReader takes a whole text and keeps the outcome in fields that GetPatchEntry then
 * searches. The last test reads the list from tmp/latest.cfg in the Caches folder instead of from
 * a string.
 */
#include "Scene/GameScene/Startup/PatchListReader.h"
#include "StartupTestSupport.h"

namespace {
using Parts = std::vector<std::string>;

TEST(PatchList, SplitTextMakesNoEmptyParts) {
    EXPECT_EQ(SplitText("a:b:c", ':', 5), (Parts{"a", "b", "c"}));
    // Dropped empty parts do not hold their place, so whatever follows an empty field moves up by
    // one.
    EXPECT_EQ(SplitText("::a::b:", ':', 5), (Parts{"a", "b"}));
    EXPECT_EQ(SplitText("a:b:c:d", ':', 2), (Parts{"a", "b", "c:d"}));  // the rest as one more part
    EXPECT_EQ(SplitText("", ':', 3), Parts{});
}

TEST(PatchList, HeaderCases) {
    struct Case {
        const char* line;
        // Expected numbers, -1 for one that cannot be used. An unreadable CSV number leaves patch
        // 37 standing, but wrong words or a fifth field cost both.
        int32_t patch, csv;
    } cases[] = {
        {"patch:37:csv:12", 37, 12},
        {"csv:12:patch:37", -1, -1},    // words in the other order
        {"patch:37:csv:12:x", -1, -1},  // a fifth field
        {"patch:37:csv:12:", 37, 12},   // a final colon
        {"patch:-3:csv: 12", -1, -1},   // sign and space are not digits
        {"patch:37:csv:12\r", 37, -1},  // the return stays in the last number
        {"patch:37:csv:x", 37, -1},
        {"patch:2147483647:csv:1000000000", 2147483647, 1000000000},  // every 32-bit version
        {"patch:2147483648:csv:4294967297", -1, -1},                  // past it: unusable, not wrapped
    };
    for (const Case& c : cases) {
        const PatchListHeader h = ParseListHeader(c.line);
        EXPECT_EQ(h.latestPatch, c.patch) << c.line;
        EXPECT_EQ(h.latestCsv, c.csv) << c.line;
    }
}

TEST(PatchList, EntryLines) {
    const PatchTask full = ParseListLine("patch_7.zip:note:1000:5:ios:extra:more");
    EXPECT_TRUE(full.valid);
    EXPECT_EQ(full.fileName, "patch_7.zip");
    EXPECT_EQ(full.size, 1000);
    EXPECT_EQ(full.baseVersion, 5);
    EXPECT_EQ(full.platform, "ios");
    EXPECT_FALSE(ParseListLine("patch_7.zip::1000:5:ios").valid);  // empty note: only 4 fields
    // "12a" is not read as 12, and a bad number does not make the entry invalid.
    const PatchTask odd = ParseListLine("patch_7.zip:n:12a:x:ios");
    EXPECT_TRUE(odd.valid);
    EXPECT_EQ(odd.size, 0);  // not digits: a fixed 0
    EXPECT_EQ(odd.baseVersion, 0);
}

TEST(PatchList, ReaderKeepsEntriesByKindAndPlatform) {
    PatchListReader reader;
    reader.ReadText(
        "patch:7:csv:12\n"
        "patch_a.zip:n:10:0:ios\n"
        "patch_b.zip:n:10:0:ios\n"      // same base: the later one
        "patch_c.zip:n:10:7:android\n"  // other platform
        "patch:n:10:3:ios\n"            // exactly "patch": neither kind
        "patch_d.zip:n:10:4:ios\r\n"    // CRLF: platform "ios\r"
        "\n"
        "csv_12.zip:n:20:0:android\n");  // csv: any platform
    EXPECT_EQ(reader.latestPatchVersion, 7);
    EXPECT_EQ(reader.latestCsvVersion, 12);
    // Entries are keyed by base version, so at(0) below means base 0, not the first entry. One
    // entry is left because patch_a.zip and patch_b.zip share that key and the other patch lines
    // are dropped.
    ASSERT_EQ(reader.patchEntries.size(), 1u);
    EXPECT_EQ(reader.patchEntries.at(0).fileName, "patch_b.zip");
    EXPECT_TRUE(reader.csvEntry.valid);
    EXPECT_EQ(reader.csvEntry.fileName, "csv_12.zip");
}

TEST(PatchList, EntryChoiceExactThenLatestThenZero) {
    PatchListReader reader;
    reader.ReadText("patch:7:csv:1\npatch_0.zip:n:1:0:ios\npatch_5.zip:n:1:5:ios\npatch_7.zip:n:1:7:ios\n");
    EXPECT_EQ(reader.GetPatchEntry(5).fileName, "patch_5.zip");
    // No entry has base 6, so the one whose base equals the header's latest patch, 7, is taken;
    // once that is erased, base 0 serves.
    EXPECT_EQ(reader.GetPatchEntry(6).fileName, "patch_7.zip");
    reader.patchEntries.erase(7);
    EXPECT_EQ(reader.GetPatchEntry(6).fileName, "patch_0.zip");
    reader.patchEntries.clear();
    EXPECT_FALSE(reader.GetPatchEntry(6).valid);
}

using PatchListFileTest = StartupTest;

TEST_F(PatchListFileTest, MissingFileChangesNothing) {
    PatchListReader reader;
    EXPECT_EQ(reader.Read(), -1);
    // A failed read leaves the reader usable: the same object reads the list once it exists.
    EXPECT_EQ(reader.latestPatchVersion, -1);
    TempFolders::Write(folders_.Caches() + "/tmp/latest.cfg", "patch:3:csv:4\n");
    EXPECT_EQ(reader.Read(), 0);
    EXPECT_EQ(reader.latestCsvVersion, 4);
}
}  // namespace
