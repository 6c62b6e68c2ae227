// Files the game keeps between runs, read at start-up or at login, are bounded by what the game
// writes into them: a copy at its bound is read as before, one byte more is damaged and takes the
// reader's fallback unread (a version file reads as none, the notice cache is emptied, the settings
// are moved aside and the user starts without them).
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "App/FileUtil.h"
#include "App/ResourceKind.h"
#include "App/UserSettingsStore.h"
#include "Graphics/RgbaImage.h"
#include "Platform/AnalyticsLog.h"
#include "Platform/LinuxLocalNotifications.h"
#include "Platform/LinuxPaymentStore.h"
#include "Platform/PendingPurchaseFolder.h"
#include "Scene/GameScene/Common/NoticeManager.h"
#include "Scene/GameScene/Startup/CurrentVersion.h"
#include "Scene/GameScene/Startup/PatchCacheCheck.h"
#include "StartupTestSupport.h"
#include "support/WaitingFifo.h"

namespace fs = std::filesystem;

namespace {
constexpr int32_t kUser = 7;

class OversizedFilesTest : public StartupTest {
protected:
    void SetUp() override {
        StartupTest::SetUp();
        UserSettingsStore::Get().SetEnabled(true);
        UserSettingsStore::Get().Unload();
    }
    void TearDown() override {
        UserSettingsStore::Get().Unload();
        StartupTest::TearDown();
    }
};

// The sound head, then padding of 'x' that the reader never takes, up to `size` bytes.
std::string Padded(const std::string& head, const std::string& before, const std::string& after,
                   size_t size) {
    return head + before + std::string(size - head.size() - before.size() - after.size(), 'x') + after;
}

std::string NoticeLine() {
    NoticeEntry notice;
    notice.id = 5;
    notice.displayOrder = 1;
    notice.type = 1;
    notice.isListed = true;
    notice.displayEndDate = 4000000000;
    notice.text = "sound";
    return notice.WriteLine();
}
}  // namespace

TEST_F(OversizedFilesTest, AFileOverItsBoundIsDamagedAndTakesItsFallbackUnread) {
    struct Case {
        const char* what;
        std::string path;  // the file's place in the temporary folders
        uintmax_t bound;   // the largest copy the reader takes
        std::function<std::string(uintmax_t)> contents;
        std::function<std::string()> read;    // what the reader took from the file
        std::string soundRead;                // ... from a copy at its bound
        std::string damagedRead;              // ... from a copy one byte larger
        std::function<bool(uintmax_t)> kept;  // what the fallback left on the disk, given the copy's size
    };
    const std::string caches = folders_.Caches() + "/", documents = folders_.Documents() + "/";
    const std::string settings = documents + UserSettingsStore::FileNameOf(kUser);
    const std::string settingsAside = documents + UserSettingsStore::DamagedCopyNameOf(kUser);
    const std::string orders = documents + PendingPurchaseFolder::kFolderName;
    const std::string order = orders + "/o1" + PendingPurchaseFolder::kExtension;
    const std::string transactions = documents + "store_transactions.json";
    const Case cases[] = {
        {"the installed data's version file", caches + kCurrentVersionFileName, kMaxVersionFileBytes,
         [](uintmax_t size) { return Padded("CSV-Version:20\nPatch-Version:7\n", "\n", "", size); },
         [] { return std::to_string(DataVersions::Unpack(GetCurrentVersions()).csv); }, "20", "12",
         // The reader changes nothing; the start-up rewrites a damaged copy when it purges.
         [&](uintmax_t size) { return fs::file_size(caches + kCurrentVersionFileName) == size; }},
        {"the notice cache", caches + NoticeManager::kFileName, NoticeManager::kMaxFileBytes,
         [](uintmax_t size) { return Padded(NoticeLine(), "\n", "", size); },
         [] { return std::to_string(NoticeManager().Entries().size()); }, "1", "0",
         // Sound: rewritten with the notice kept; damaged: emptied, the next login lists them again.
         [&](uintmax_t size) {
             const std::string left = CachesFile(NoticeManager::kFileName);
             return size == NoticeManager::kMaxFileBytes ? left == NoticeLine() : left.empty();
         }},
        {"the user's settings", settings, UserSettingsStore::kMaxFileBytes,
         [](uintmax_t size) { return Padded("MusicPanel_Option:n|", "pad:", "|", size); },
         [] {
             LoadUserSettings(kUser);
             return GetUserSetting("MusicPanel_Option");
         },
         "n", "",
         // Sound: left in place; damaged: moved aside whole, so no save can overwrite it.
         [&](uintmax_t size) {
             if (size == UserSettingsStore::kMaxFileBytes) return fs::file_size(settings) == size;
             return !fs::exists(settings) && fs::file_size(settingsAside) == size;
         }},
        // A damaged record was read whole at every resend scan (every 30 s) for as long as the game
        // ran: it is set aside once, and the scans no longer list it.
        {"a pending purchase record", order, PendingPurchaseFolder::kMaxRecordBytes,
         [](uintmax_t size) { return Padded(R"({"orderId":"o1","pid":"p","pad":")", "", "\"}", size); },
         [&] {
             const std::optional<PendingPurchase> record = PendingPurchaseFolder(orders).Read("o1");
             return record ? record->orderId : std::string();
         },
         "o1", "",
         [&](uintmax_t size) {
             const std::vector<std::string> listed = PendingPurchaseFolder(orders).ListOrderIds();
             if (size == PendingPurchaseFolder::kMaxRecordBytes)
                 return listed.size() == 1 && fs::file_size(order) == size;
             return listed.empty() && fs::file_size(order + kAsideSuffix) == size;
         }},
        {"the store's unfinished transactions", transactions, LinuxPaymentStore::kMaxFileBytes,
         [](uintmax_t size) {
             return Padded(R"({"transactions":[{"transaction_id":"t1","product_id":"p"}],"pad":")", "", "\"}",
                           size);
         },
         [&] {
             return std::to_string(LinuxPaymentStore(transactions, {"p"}).UnfinishedTransactions().size());
         },
         "1", "0",
         // Left as it is: it may hold a purchase still to be delivered.
         [&](uintmax_t size) { return fs::file_size(transactions) == size; }},
    };
    WriteBundleVersions(12, 3);
    for (const Case& c : cases) {
        for (const uintmax_t size : {c.bound, c.bound + 1}) {
            SCOPED_TRACE(std::string(c.what) + ", " + std::to_string(size) + " bytes");
            TempFolders::Write(c.path, c.contents(size));
            ASSERT_EQ(fs::file_size(c.path), size);
            EXPECT_EQ(c.read(), size == c.bound ? c.soundRead : c.damagedRead);
            EXPECT_TRUE(c.kept(size));
        }
    }
    // The settings start over after the damaged copy and are kept again.
    EXPECT_TRUE(SetUserSetting("MusicPanel_Option", "y"));
    EXPECT_EQ(ReadWholeFile(settings), "MusicPanel_Option:y|");
}

// The bounded read refuses only what is over the caller's bound, and never more than the read cap.
TEST_F(OversizedFilesTest, TheBoundedReadTakesUpToItsBound) {
    const std::string path = folders_.Caches() + "/bounded.bin";
    TempFolders::Write(path, std::string(100, 'a'));
    EXPECT_NE(LoadFileAtPath(path, 100), nullptr);
    EXPECT_EQ(LoadFileAtPath(path, 99), nullptr);
    EXPECT_NE(LoadFileFromCaches("bounded.bin", 100), nullptr);
    EXPECT_EQ(LoadFileFromCaches("bounded.bin", 99), nullptr);
    EXPECT_FALSE(IsFileLargerThan(path, 100));
    EXPECT_TRUE(IsFileLargerThan(path, 99));
    EXPECT_FALSE(IsFileLargerThan(folders_.Caches(), 0)) << "a folder is no over-large file";
    EXPECT_FALSE(IsFileLargerThan(path + ".missing", 0));
}

// Every resource is read within its kind's bound: a larger copy in the patch folder is passed over
// unread, and the bundle's copy is read instead.
TEST_F(OversizedFilesTest, AResourceOverItsKindsBoundIsPassedOverUnread) {
    for (const char* name : {"a.json", "a.xml", "a.png", "a.jpg", "a.caf", "a.csv", "a.cfg"}) {
        SCOPED_TRACE(name);
        const std::string patched = folders_.Caches() + "/" + kPatchFolderName + "/" + name;
        TempFolders::Write(folders_.Bundle() + "/" + name, "bundle");
        TempFolders::Write(patched, "");
        fs::resize_file(patched, MaxResourceBytes(name) + 1);  // sparse: nothing is written
        const FileDataPtr read = LoadResourceFile(name);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->view(), "bundle");
        fs::resize_file(patched, 3);
        EXPECT_EQ(LoadResourceFile(name)->view(), std::string(3, '\0'));
    }
    EXPECT_EQ(KindOfResource("2_title_sheet.PNG"), ResourceKind::Image);
    EXPECT_EQ(KindOfResource("dir.caf/note"), ResourceKind::Other);
}

// Whatever lies at a name the game reads or writes, the game neither waits on it nor writes
// through it: a FIFO is read as no file and replaced or refused at once, a link to a file outside
// leaves that file as it was. The invitation pictures' JPEG writer wrote through both.
TEST_F(OversizedFilesTest, AFifoOrALinkAtANameTheGameReadsOrWritesHoldsNothingAndChangesNothingOutside) {
    const std::string caches = folders_.Caches() + "/", documents = folders_.Documents() + "/";
    const std::string orders = documents + PendingPurchaseFolder::kFolderName;
    RgbaImage picture;
    picture.width = picture.height = 4;
    picture.pixels.assign(4 * 4 * 4, 200);
    struct Case {
        const char* what;
        std::string path;
        std::function<void()> use;  // what reads or writes the name
    };
    const Case cases[] = {
        {"the user's settings", documents + UserSettingsStore::FileNameOf(kUser),
         [] {
             LoadUserSettings(kUser);
             SetUserSetting("MusicPanel_Option", "n");
         }},
        {"the installed data's version file", caches + kCurrentVersionFileName,
         [] {
             GetCurrentVersions();
             WriteCurrentVersion(3, 4);
         }},
        {"the notice cache", caches + NoticeManager::kFileName, [] { NoticeManager(); }},
        {"a pending purchase record", orders + "/o1" + PendingPurchaseFolder::kExtension,
         [&] {
             PendingPurchaseFolder folder(orders);
             folder.Read("o1");
             PendingPurchase record;
             record.orderId = "o1";
             folder.Write(record);
         }},
        {"the store's unfinished transactions", documents + "store_transactions.json",
         [&] { LinuxPaymentStore(documents + "store_transactions.json", {"p"}).AddPayment("p"); }},
        {"the patch record", caches + PatchCacheCheck::kManifestName,
         [] {
             PatchCacheCheck::CheckAtStart();
             PatchCacheCheck::RecordInstalled({});
         }},
        {"the analytics log", caches + AnalyticsLog::kFileName,
         [&] {
             AnalyticsLog::Get().SetPath(caches + AnalyticsLog::kFileName);
             AnalyticsLog::Get().Record("probe", {});
             AnalyticsLog::Get().SetPath("");
         }},
        {"the local notifications' record", caches + "notifications.jsonl",
         [&] { LinuxLocalNotifications(caches + "notifications.jsonl", true).CancelAll("all"); }},
        {"an invitation picture shrunk into its temporary", caches + "prof_1_2_a.jpg.new",
         [&] { SaveImageJpeg(picture, caches + "prof_1_2_a.jpg.new", 80); }},
        {"a picture saved as PNG", caches + "share_thumbnail.png",
         [&] { SaveImagePng(picture, caches + "share_thumbnail.png"); }},
        {"a patched resource", caches + kPatchFolderName + "/UITemplate.json",
         [] { LoadResourceFile("UITemplate.json"); }},
    };
    const std::string victim = folders_.Root() + "/victim.txt";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::create_directories(fs::path(c.path).parent_path());
        {
            const WaitingFifo fifo(c.path);
            ASSERT_TRUE(fifo.Made());
            const auto start = std::chrono::steady_clock::now();
            c.use();
            EXPECT_LT(std::chrono::steady_clock::now() - start, WaitingFifo::kGrace / 2);
        }
        fs::remove(c.path);
        TempFolders::Write(victim, "kept");
        fs::create_symlink(victim, c.path);
        c.use();
        EXPECT_EQ(ReadWholeFile(victim), "kept");
        fs::remove(c.path);
        RemoveCachesFile(std::string(PatchCacheCheck::kManifestName) + kAsideSuffix);
    }
}
