#include <chrono>
#include <filesystem>

#include "App/Clock.h"
#include "App/PropertyTree.h"
#include "Network/HttpClient.h"
#include "Scene/GameScene/Common/NoticeManager.h"
#include "StartupTestSupport.h"
#include "support/TestServer.h"

namespace fs = std::filesystem;

namespace {
constexpr int64_t kNow = 1700000000;  // Unix seconds

class NoticeManagerTest : public StartupTest {
protected:
    void SetUp() override {
        StartupTest::SetUp();
        SetTimeSource([] { return kNow * 1000; });
    }
    void TearDown() override {
        SetTimeSource({});
        StartupTest::TearDown();
    }

    static NoticeEntry Notice(int32_t id, int32_t order, int64_t from, int64_t to) {
        NoticeEntry e;
        e.id = id;
        e.displayOrder = order;
        e.type = 1;
        e.isListed = order != 0;
        e.displayStartDate = from;
        e.displayEndDate = to;
        e.imageUrl = "http://127.0.0.1:9/notice.png";
        return e;
    }

    void WriteImage(int32_t id) {
        TempFolders::Write(folders_.Caches() + "/notice_" + std::to_string(id) + ".png", "\x89PNG\r\n\x1a\n");
    }

    // The login reply's data object with these notices.
    static std::unique_ptr<PropertyTree> Reply(const std::string& elements) {
        auto tree = std::make_unique<PropertyTree>();
        EXPECT_TRUE(tree->Parse("{\"NOTICE_POPUP_LIST\":[" + elements + "]}"));
        return tree;
    }

    static void PumpUntilIdle(const NoticeManager& notices) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (notices.Fetching() && std::chrono::steady_clock::now() < deadline) {
            HttpClient::Get().DeliverResults();
            HttpClient::Get().WaitForResults(1);
        }
    }
};

TEST_F(NoticeManagerTest, CacheRoundTripKeepsTextsAndStoresNoPath) {
    NoticeEntry e = Notice(7, 1, kNow - 10, kNow + 10);
    e.text = "first line\nsecond; with \\ and \\n";
    e.imageUrl = "https://img.example/a;b.png";
    e.closedDate = 20231114;
    e.isDisplayDate = true;
    {
        NoticeManager notices;
        notices.AddIfNew(e);
        notices.Save();
    }
    const std::string file = CachesFile("notices.dat");
    EXPECT_EQ(file.find(folders_.Caches()), std::string::npos);
    EXPECT_EQ(file.find('\n'), file.size() - 1);  // one line
    NoticeManager reloaded;
    ASSERT_EQ(reloaded.Entries().size(), 1u);
    const NoticeEntry& back = reloaded.Entries()[0];
    EXPECT_EQ(back.text, e.text);
    EXPECT_EQ(back.imageUrl, e.imageUrl);
    EXPECT_EQ(back.closedDate, e.closedDate);
    EXPECT_TRUE(back.isDisplayDate);
    EXPECT_EQ(back.displayEndDate, kNow + 10);
}

// Older files escaped only the text's newlines and kept an image path in field 11, empty until the
// image had been looked for: with or without a path, their lines are read as they were written.
// Every ";" ends a field (one inside a text ends the text), and a backslash stands for itself, a
// doubled one too.
TEST(NoticeEntryLine, OlderLinesAreReadAsWritten) {
    for (const std::string head :
         {"9;2;1;0;0;0;5;1;0;1;/home/p/.cache/dragontown/notice_9.png;", "9;2;1;0;0;0;5;1;0;1;;"}) {
        SCOPED_TRACE(head);
        struct Case {
            std::string line;
            const char* url;
            const char* text;
        };
        const Case cases[] = {
            {head + "http://x/a.png;C:\\temp\\x and \\ alone;", "http://x/a.png", "C:\\temp\\x and \\ alone"},
            {head + "http://x/a.png;a\\\\b;", "http://x/a.png", "a\\\\b"},
            {head + "http://x/a.png;\\\\server\\share;", "http://x/a.png", "\\\\server\\share"},
            {head + "http://x/a.png;first\\nsecond;", "http://x/a.png", "first\nsecond"},
            {head + "http://x/a.png;\\n\\n\\nthree breaks first;", "http://x/a.png",
             "\n\n\nthree breaks first"},
            {head + "http://x/a.png;one; two;", "http://x/a.png", "one"},
            {head + "http://x/a;b.png;t;", "http://x/a", "b.png"},
            {head + "http://x/a\\b.png;t;", "http://x/a\\b.png", "t"},
            {head + "http://x/a.png;ends in a backslash\\;", "http://x/a.png", "ends in a backslash\\"},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.line);
            const NoticeEntry entry(c.line);
            EXPECT_EQ(entry.id, 9);
            EXPECT_EQ(entry.displayEndDate, 5);
            EXPECT_TRUE(entry.isDisplayDate);
            EXPECT_EQ(entry.imageUrl, c.url);
            EXPECT_EQ(entry.text, c.text);
            // Written again in the current form, it reads back the same.
            const std::string again = entry.WriteLine();
            const NoticeEntry back(again.substr(0, again.size() - 1));
            EXPECT_EQ(back.text, c.text);
            EXPECT_EQ(back.imageUrl, c.url);
        }
    }
}

TEST_F(NoticeManagerTest, StartupDropsExpiredLinesAndTheirImagesOnly) {
    // An old line naming an outside path in its path field deletes nothing but its own image.
    TempFolders::Write(folders_.Documents() + "/keep.txt", "keep");
    const std::string oldLine = "3;1;1;0;0;0;5;1;0;0;" + folders_.Documents() + ";http://x/a.png;t;\n";
    TempFolders::Write(folders_.Caches() + "/notices.dat", oldLine + Notice(4, 1, 0, kNow + 50).WriteLine());
    WriteImage(3);
    WriteImage(4);
    NoticeManager notices;
    ASSERT_EQ(notices.Entries().size(), 1u);
    EXPECT_EQ(notices.Entries()[0].id, 4);
    EXPECT_FALSE(fs::exists(folders_.Caches() + "/notice_3.png"));
    EXPECT_TRUE(fs::exists(folders_.Caches() + "/notice_4.png"));
    EXPECT_EQ(ReadWholeFile(folders_.Documents() + "/keep.txt"), "keep");
    EXPECT_EQ(CachesFile("notices.dat"), Notice(4, 1, 0, kNow + 50).WriteLine());
}

// A folder at the cache's name stayed there for good, silently: the start sets it aside with what it
// holds and starts the cache over.
TEST_F(NoticeManagerTest, AFolderAtTheCachesNameIsSetAsideAtStart) {
    TempFolders::Write(folders_.Caches() + "/notices.dat/inside.txt", "kept");
    NoticeManager notices;
    EXPECT_TRUE(notices.Entries().empty());
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(folders_.Caches() + "/notices.dat")));
    EXPECT_EQ(ReadWholeFile(folders_.Caches() + "/notices.dat.damaged/inside.txt"), "kept");
}

// The cache holds at most the list a login gives: one of more lines is damaged and emptied, where
// reading it (a look-up per line) held the start for minutes at the file's size bound.
TEST_F(NoticeManagerTest, ACacheOfMoreNoticesThanALoginListsIsEmptied) {
    for (const int32_t count : {NoticeManager::kMaxNotices, NoticeManager::kMaxNotices + 1}) {
        SCOPED_TRACE(count);
        std::string text;
        for (int32_t id = 1; id <= count; ++id) text += Notice(id, 1, 0, kNow + 50).WriteLine();
        TempFolders::Write(folders_.Caches() + "/notices.dat", text);
        const NoticeManager notices;
        const bool sound = count == NoticeManager::kMaxNotices;
        EXPECT_EQ(notices.Entries().size(), sound ? static_cast<size_t>(count) : 0u);
        EXPECT_EQ(CachesFile("notices.dat"), sound ? text : "");
    }
}

TEST_F(NoticeManagerTest, NextNoticeFollowsOrderWindowImageAndMarks) {
    NoticeManager notices;
    notices.AddIfNew(Notice(1, 0, kNow, kNow));          // not listed
    notices.AddIfNew(Notice(2, 1, kNow + 1, kNow + 9));  // not yet
    notices.AddIfNew(Notice(3, 2, kNow, kNow));          // both edges are inside
    notices.AddIfNew(Notice(4, 3, kNow - 9, kNow + 9));  // image missing
    notices.AddIfNew(Notice(5, 4, kNow - 9, kNow + 9));
    for (int id : {1, 2, 3, 5}) WriteImage(id);
    EXPECT_EQ(notices.GetNextNotice().id, 3);
    notices.MarkShown(3);
    EXPECT_EQ(notices.GetNextNotice().id, 5);
    notices.CloseForToday(5);
    EXPECT_EQ(notices.GetNextNotice().id, -1);
    WriteImage(4);
    EXPECT_EQ(notices.GetNextNotice().id, 4);
    notices.MarkShown(99);  // unknown: only saves
    EXPECT_EQ(notices.Entries().size(), 5u);
}

TEST_F(NoticeManagerTest, LoginReplyRebuildsKeepsClosedDayAndRefetchesChangedImages) {
    NoticeManager notices;
    NoticeEntry closed = Notice(5, 1, kNow - 9, kNow + 9);
    closed.closedDate = NoticeDay(kNow);
    notices.AddIfNew(closed);
    notices.AddIfNew(Notice(6, 2, kNow - 9, kNow + 9));
    notices.MarkShown(6);
    WriteImage(5);
    WriteImage(6);
    const std::string window = ",\"DISPLAY_START_DATE\":" + std::to_string(kNow - 9) +
                               ",\"DISPLAY_END_DATE\":" + std::to_string(kNow + 9) + ",\"TYPE\":1}";
    notices.ParseNoticeList(
        *Reply("{\"ID\":6,\"DISPLAY_ORDER\":2,\"IMAGE_URL\":\"http://127.0.0.1:9/notice.png\"" + window +
               ",{\"ID\":5,\"DISPLAY_ORDER\":1,\"IMAGE_URL\":\"http://127.0.0.1:9/new.png\"" + window));
    ASSERT_EQ(notices.Entries().size(), 2u);
    EXPECT_EQ(notices.Entries()[0].id, 5);  // sorted by order
    EXPECT_EQ(notices.Entries()[0].closedDate, NoticeDay(kNow));
    EXPECT_FALSE(fs::exists(folders_.Caches() + "/notice_5.png"));  // its address changed
    EXPECT_EQ(notices.GetNextNotice().id, 6);                       // shown before the relogin, offered again
    PumpUntilIdle(notices);
    notices.ParseNoticeList(*Reply(""));
    EXPECT_TRUE(notices.Entries().empty());
    EXPECT_EQ(CachesFile("notices.dat"), "");
}

TEST_F(NoticeManagerTest, ImagesComeOverHttpAndMustBePng) {
    TestServer server;
    ASSERT_TRUE(server.Running());
    server.QueueStaticFile("notices/fake.png", "<html>not an image</html>");
    const std::string window =
        ",\"DISPLAY_START_DATE\":0,\"DISPLAY_END_DATE\":" + std::to_string(kNow + 9) + "}";
    NoticeManager notices;
    notices.ParseNoticeList(*Reply(
        "{\"ID\":1,\"DISPLAY_ORDER\":1,\"IMAGE_URL\":\"" + server.HttpBase() + "notices/sample_notice.png\"" +
        window + ",{\"ID\":2,\"DISPLAY_ORDER\":2," + "\"IMAGE_URL\":\"file:///etc/hostname\"" + window));
    PumpUntilIdle(notices);
    EXPECT_TRUE(notices.Entries()[0].HasImage());
    EXPECT_FALSE(notices.Entries()[1].HasImage());  // not a web address: never fetched

    notices.ParseNoticeList(*Reply("{\"ID\":3,\"DISPLAY_ORDER\":1,\"IMAGE_URL\":\"" + server.HttpBase() +
                                   "notices/fake.png\"" + window));
    PumpUntilIdle(notices);
    EXPECT_FALSE(fs::exists(folders_.Caches() + "/notice_3.png"));
    EXPECT_FALSE(fs::exists(folders_.Caches() + "/notice_3.png.part"));
}
// The notice gets another picture while the first is still on its way: the late picture is not
// kept, and the one the notice names now is fetched.
TEST_F(NoticeManagerTest, AFetchForAnAddressTheNoticeNoLongerNamesIsDropped) {
    TestServer server;
    ASSERT_TRUE(server.Running());
    const std::string png = "\x89PNG\r\n\x1a\n";
    server.QueueStaticFile("notices/old.png", png + "old");
    server.QueueStaticFile("notices/new.png", png + "new");
    server.SetStaticFault("mode=delay&delay_ms=300&path=notices/old.png");
    const std::string window =
        ",\"DISPLAY_START_DATE\":0,\"DISPLAY_END_DATE\":" + std::to_string(kNow + 9) + "}";
    auto notice = [&](const char* image) {
        return Reply("{\"ID\":1,\"DISPLAY_ORDER\":1,\"IMAGE_URL\":\"" + server.HttpBase() + image + "\"" +
                     window);
    };
    NoticeManager notices;
    notices.ParseNoticeList(*notice("notices/old.png"));
    ASSERT_TRUE(notices.Fetching());
    notices.ParseNoticeList(*notice("notices/new.png"));
    PumpUntilIdle(notices);
    EXPECT_FALSE(notices.Fetching());
    EXPECT_EQ(CachesFile("notice_1.png"), png + "new");
    EXPECT_FALSE(fs::exists(folders_.Caches() + "/notice_1.png.part"));
}
}  // namespace
