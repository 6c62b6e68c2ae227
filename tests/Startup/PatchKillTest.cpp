// A patch installs all or nothing also when the process ends among its renames. A child process
// (this test program, re-run on one test) installs a patch from the local test server and ends
// itself before rename k of N; the next start then either finishes the installation or undoes it.
// Whether the patch list is reachable at that start or not, the data in force is one version's
// whole: the old files under the old versions, or every new file under the new versions.
#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "App/AppConfig.h"
#include "App/FileUtil.h"
#include "App/ResourceFolders.h"
#include "Platform/TandrelManager.h"
#include "Scene/GameScene/Startup/CurrentVersion.h"
#include "Scene/GameScene/Startup/PatchCacheCheck.h"
#include "Scene/GameScene/Startup/PatchInstallJournal.h"
#include "Scene/GameScene/Startup/PatchManager.h"
#include "StartupTestSupport.h"
#include "support/ChildProcess.h"
#include "support/TestServer.h"

namespace fs = std::filesystem;

namespace {
constexpr int kEndedAtMove = 77;
const std::vector<std::string> kNewFiles = {"a.txt", "b.txt", "c.txt", "d.txt"};

const char* Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

void UseFolders(const std::string& root) {
    ResourceFolders& folders = ResourceFolders::Get();
    folders.SetBundle(root + "/bundle");
    folders.SetCaches(root + "/caches");
    folders.SetDocuments(root + "/documents");
}

// The publisher announces CSV 1 and patch 9, served from this server.
void Announce(const std::string& server) {
    AppConfig::Get().Set("app_version", "1.1.2");
    auto& config = TandrelManager::Get().configInfo;
    config["DOWNLOAD_IP"] = server + "patches";
    config["CSV_VERSION"] = "1";
    config["PATCH_VERSION"] = "9";
}

// Patch 9 replaces the three files of patch 5 and adds a fourth.
void ServePatch(const TestServer& server) {
    ZipEntries entries = {{"patch-files.txt", "U:a.txt\nU:b.txt\nU:c.txt\nA:d.txt\n"}};
    for (const std::string& name : kNewFiles) entries.emplace_back(name, "new " + name);
    const std::string zip = MakeZip(entries);
    server.QueueStaticFile("patches/1.1.2/latest.cfg",
                           "patch:9:csv:1\npatch_9.zip:n:" + std::to_string(zip.size()) + ":0:ios\n");
    server.QueueStaticFile("patches/1.1.2/patch_9.zip", zip);
}

// ---- the child: installs the patch and ends before the move named by DT_END_AT_MOVE (-1: with
// the journal's temporary file written, before it takes the journal's name) ----

class PatchKillChildTest : public ::testing::Test {
public:
    void TestBody() override {
        UseFolders(Env("DT_ROOT"));
        Announce(Env("DT_SERVER"));
        const int32_t endAt = std::atoi(Env("DT_END_AT_MOVE"));
        SetPatchMoveObserver([endAt](int32_t moved) {
            if (moved == endAt) std::_Exit(kEndedAtMove);
        });
        SetAtomicWriteObserver([endAt](const std::string& target) {
            if (endAt == -1 && target.ends_with(PatchInstallJournal::kFileName)) std::_Exit(kEndedAtMove);
        });
        PatchManager manager;
        RunPatchCheck(manager);
    }
};

[[maybe_unused]] const bool kChildRegistered = [] {
    if (std::string(Env("DT_PATCH_CHILD")) != "install") return false;
    ::testing::RegisterTest("PatchKillChild", "Install", nullptr, nullptr, __FILE__, __LINE__,
                            []() -> PatchKillChildTest* { return new PatchKillChildTest(); });
    return true;
}();

// ---- the parent ----

class PatchKillTest : public StartupTest {
protected:
    // One version's whole: patch 5's three files, or patch 9's four.
    void ExpectOneVersion(const std::string& label) {
        const DataVersions inForce = DataVersions::Unpack(GetCurrentVersions());
        const std::string patch = folders_.Caches() + "/patch/";
        EXPECT_FALSE(fs::exists(folders_.Caches() + "/" + PatchInstallJournal::kFileName)) << label;
        if (inForce.patch == 5) {
            for (const char* name : {"a.txt", "b.txt", "c.txt"})
                EXPECT_EQ(ReadWholeFile(patch + name), std::string("old ") + name) << label;
            EXPECT_FALSE(fs::exists(patch + "d.txt")) << label;
            return;
        }
        EXPECT_EQ(inForce.patch, 9) << label;
        for (const std::string& name : kNewFiles)
            EXPECT_EQ(ReadWholeFile(patch + name), "new " + name) << label;
    }
};

TEST_F(PatchKillTest, AnEndAmongTheRenamesLeavesOneVersionsWholeData) {
    TestServer server;
    ASSERT_TRUE(server.Running());
    const auto moves = static_cast<int32_t>(kNewFiles.size());
    for (int32_t endAt = -1; endAt <= moves; ++endAt) {
        const std::string label =
            "ended before move " + std::to_string(endAt) + " of " + std::to_string(moves);
        fs::remove_all(folders_.Caches());
        WriteBundleVersions(1, 1);
        WriteCachesVersions("CSV-Version:1\nPatch-Version:5\n");
        for (const char* name : {"a.txt", "b.txt", "c.txt"})
            TempFolders::Write(folders_.Caches() + "/patch/" + name, std::string("old ") + name);
        // Patch 5 as its installation left it: recorded with its versions.
        PatchCacheCheck::RecordInstalled({"a.txt", "b.txt", "c.txt"}, DataVersions{1, 5});
        server.Clear();
        ServePatch(server);
        const pid_t child =
            StartTestChild("PatchKillChild.Install", {{"DT_PATCH_CHILD", "install"},
                                                      {"DT_ROOT", folders_.Root()},
                                                      {"DT_SERVER", server.HttpBase()},
                                                      {"DT_END_AT_MOVE", std::to_string(endAt)}});
        ASSERT_EQ(WaitForChild(child), kEndedAtMove) << label;

        // The next start, with the list unreachable: the check changes nothing.
        Announce(server.HttpBase());
        InitCurrentVersion();
        server.SetStaticFault("mode=http500&path=patches/1.1.2/latest.cfg");
        {
            PatchManager manager;
            RunPatchCheck(manager);
            EXPECT_EQ(manager.Percent(), 100) << label;
        }
        ExpectOneVersion(label + ", list unreachable");

        // A start with the list back ends on the new version.
        server.Clear();
        ServePatch(server);
        InitCurrentVersion();
        {
            PatchManager manager;
            RunPatchCheck(manager);
        }
        ExpectOneVersion(label + ", list back");
        EXPECT_EQ(DataVersions::Unpack(GetCurrentVersions()).patch, 9) << label;
    }
}

// A journal cut short or naming a file that is neither staged nor installed cannot be finished:
// the installed patches go and the bundle's data is in force until the next check.
TEST_F(PatchKillTest, AJournalThatCannotBeFinishedPurgesThePatches) {
    struct Case {
        const char* label;
        const char* journal;
    } cases[] = {
        {"cut short", "CSV-Version:1\nPatch-Version:9\nM:a.txt\n"},
        {"lost file", "CSV-Version:1\nPatch-Version:9\nM:gone.txt\nEND\n"},
        {"path", "CSV-Version:1\nPatch-Version:9\nM:../x\nEND\n"},
        {"version too big", "CSV-Version:1\nPatch-Version:4294967305\nEND\n"},
    };
    for (const Case& c : cases) {
        fs::remove_all(folders_.Caches());
        WriteBundleVersions(1, 1);
        WriteCachesVersions("CSV-Version:1\nPatch-Version:5\n");
        TempFolders::Write(folders_.Caches() + "/patch/a.txt", "old a.txt");
        TempFolders::Write(folders_.Caches() + "/tmp/files/a.txt", "new a.txt");
        TempFolders::Write(folders_.Caches() + "/" + PatchInstallJournal::kFileName, c.journal);
        InitCurrentVersion();
        EXPECT_FALSE(fs::exists(folders_.Caches() + "/patch/a.txt")) << c.label;
        EXPECT_FALSE(fs::exists(folders_.Caches() + "/tmp/files/a.txt")) << c.label;
        EXPECT_FALSE(fs::exists(folders_.Caches() + "/" + PatchInstallJournal::kFileName)) << c.label;
        EXPECT_EQ(DataVersions::Unpack(GetCurrentVersions()).patch, 1) << c.label;
        EXPECT_EQ(CachesFile("current_version.cfg"), "CSV-Version:1\nPatch-Version:1\n") << c.label;
    }
}

// The journal of a file list written with CRLF line ends keeps each list name's carriage return: it
// is finished like any other, and its delete line deletes nothing.
TEST_F(PatchKillTest, AJournalOfACrlfListIsFinished) {
    WriteBundleVersions(1, 1);
    WriteCachesVersions("CSV-Version:1\nPatch-Version:5\n");
    TempFolders::Write(folders_.Caches() + "/patch/a.txt", "old a.txt");
    TempFolders::Write(folders_.Caches() + "/tmp/files/a.txt", "new a.txt");
    TempFolders::Write(folders_.Caches() + "/" + PatchInstallJournal::kFileName,
                       "CSV-Version:1\nPatch-Version:9\nM:a.txt\nU:a.txt\r\nD:a.txt\r\nEND\n");
    InitCurrentVersion();
    EXPECT_EQ(ReadWholeFile(folders_.Caches() + "/patch/a.txt"), "new a.txt");
    EXPECT_FALSE(fs::exists(folders_.Caches() + "/" + PatchInstallJournal::kFileName));
    EXPECT_EQ(DataVersions::Unpack(GetCurrentVersions()).patch, 9);
}

// A journal is never larger than its bound: the writer refuses a larger one (nothing is installed),
// and a larger file, however sound its lines, is damaged unread, where 100 MB of newlines took
// gigabytes at every start.
TEST_F(PatchKillTest, AJournalOverItsBoundIsNeitherWrittenNorRead) {
    const std::string head = "CSV-Version:1\nPatch-Version:9\nM:a.txt\n";
    const std::string end = "END\n";
    // Sound lines, `size` bytes in all: deletions of names no file has, up to 1,000 bytes a line.
    const auto journalOf = [&](size_t size) {
        std::string text = head;
        size_t room = size - head.size() - end.size();
        while (room > 0) {
            size_t line = std::min<size_t>(room, 1000);
            if (room - line > 0 && room - line < 4) line = room - 4;
            text += "D:" + std::string(line - 3, 'n') + "\n";
            room -= line;
        }
        return text + end;
    };
    for (const size_t size :
         {size_t{PatchInstallJournal::kMaxBytes}, size_t{PatchInstallJournal::kMaxBytes + 1}}) {
        SCOPED_TRACE(size);
        fs::remove_all(folders_.Caches());
        WriteBundleVersions(1, 1);
        WriteCachesVersions("CSV-Version:1\nPatch-Version:5\n");
        TempFolders::Write(folders_.Caches() + "/patch/a.txt", "old a.txt");
        TempFolders::Write(folders_.Caches() + "/tmp/files/a.txt", "new a.txt");
        const std::string journal = journalOf(size);
        ASSERT_EQ(journal.size(), size);
        TempFolders::Write(folders_.Caches() + "/" + PatchInstallJournal::kFileName, journal);
        InitCurrentVersion();
        const bool sound = size == PatchInstallJournal::kMaxBytes;
        EXPECT_EQ(ReadWholeFile(folders_.Caches() + "/patch/a.txt"), sound ? "new a.txt" : "");
        EXPECT_EQ(DataVersions::Unpack(GetCurrentVersions()).patch, sound ? 9 : 1);
        EXPECT_FALSE(fs::exists(folders_.Caches() + "/" + PatchInstallJournal::kFileName));
    }
    PatchInstallJournal larger;
    larger.csvVersion = 1;
    larger.patchVersion = 9;
    for (int i = 0; i < 17; ++i) larger.lines.push_back({'D', std::string(1u << 20, 'n')});
    EXPECT_FALSE(larger.Write());
    EXPECT_FALSE(fs::exists(folders_.Caches() + "/" + PatchInstallJournal::kFileName));
    larger.lines.resize(1);
    EXPECT_TRUE(larger.Write());
}
}  // namespace
