// The analytics layer writes its reports to the local log, skipping what the catalogue skips and
// never writing an id, a reply or a request.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "App/PropertyTree.h"
#include "Platform/Analytics.h"
#include "Platform/AnalyticsLog.h"
#include "support/TempFolders.h"

namespace {

class AnalyticsTest : public ::testing::Test {
protected:
    void SetUp() override { AnalyticsLog::Get().SetPath(folders.Caches() + "/analytics.jsonl"); }
    void TearDown() override { AnalyticsLog::Get().SetPath(""); }

    std::string Everything() const {
        std::string all;
        for (const std::string& line : AnalyticsLog::Get().Lines()) all += line + "\n";
        return all;
    }

    TempFolders folders;
};

TEST_F(AnalyticsTest, ReportsLandInTheLogWithIdsRedacted) {
    AnalyticsStart("0123456789ABCDEF0123456789ABCDEF", "IOS APP Store");
    AnalyticsAccountHandle account = AnalyticsAccount("10001");
    AnalyticsSetAccountName(account, "Ava");
    AnalyticsSetLevel(account, 7);
    AnalyticsEvent("购买失败", AnalyticsData{{"MemberID", "10001"},
                                             {"TransactionID", "tx-998877"},
                                             {"ProductID", "ruby_60"},
                                             {"ErrorCode", "-2000"}});
    AnalyticsEvent("网络交互出错", AnalyticsData{{"ErrorUrl", "http://h/?k=session-key-123"},
                                                 {"request", "m=auth&k=session-key-123"}});
    AnalyticsEvent("数据请求失败",
                   AnalyticsData{{"ErrorNo", "-5"}, {"Json", "{\"LOGIN_KEY\":\"session-key-123\"}"}});
    TrackChargeRequest("tx-998877", "ruby_60", "CNY", "IOS APP Store", 6, 60);
    TrackChargeSuccess("tx-998877");

    const std::string all = Everything();
    for (const char* secret : {"10001", "tx-998877", "session-key-123", "0123456789ABCDEF"})
        EXPECT_EQ(all.find(secret), std::string::npos) << secret << " in\n" << all;
    for (const char* kept :
         {"ruby_60", "\"level\":\"7\"", "\"ErrorUrl\":\"http://h/\"", "\"ErrorNo\":\"-5\"", "Ava"})
        EXPECT_NE(all.find(kept), std::string::npos) << kept << " missing from\n" << all;

    // Every line is one JSON object; the log file holds the same lines.
    for (const std::string& line : AnalyticsLog::Get().Lines()) {
        PropertyTree tree;
        EXPECT_TRUE(tree.Parse(line)) << line;
    }
    EXPECT_EQ(ReadWholeFile(folders.Caches() + "/analytics.jsonl"), all);
    // What the player did and when is for the player's eyes only.
    EXPECT_EQ(std::filesystem::status(folders.Caches() + "/analytics.jsonl").permissions() &
                  std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST_F(AnalyticsTest, SkippedCallsWriteNothing) {
    AnalyticsSetAccountName(nullptr, "Ava");
    AnalyticsStart("", "channel");
    AnalyticsEvent("", AnalyticsData{});
    EXPECT_EQ(AnalyticsAccount(""), nullptr);
    TrackChargeRequest("", "p", "CNY", "x", 1, 1);
    TrackChargeSuccess("");
    TrackVirtualPurchase("", 1, 5);
    TrackMissionBegin("");
    TrackMissionCompleted("");
    TrackPatchEvent("PatchStatus", "PATCH_ERROR_UNKNOWN", "1", "", true);
    EXPECT_TRUE(AnalyticsLog::Get().Lines().empty()) << Everything();
}

TEST_F(AnalyticsTest, EventDataAndRewardsAsTheCatalogueSays) {
    AnalyticsEvent("no data", nullptr);
    AnalyticsEvent("empty data", AnalyticsData{});
    TrackReward("", 30);
    TrackVirtualPurchase("立即孵化龙蛋", 1, 12);
    const std::vector<std::string> lines = AnalyticsLog::Get().Lines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].find("\"data\""), std::string::npos);
    EXPECT_NE(lines[1].find("\"data\":{}"), std::string::npos);
    EXPECT_NE(lines[2].find("\"amount\":\"30.00\""), std::string::npos);
    EXPECT_EQ(lines[2].find("reason"), std::string::npos);
    EXPECT_NE(lines[3].find("立即孵化龙蛋"), std::string::npos);
}

// A damaged log (one line of megabytes, or a file larger than the lines it may keep) is not carried
// on: the long line is dropped, the oversized file started anew, and the next report writes a
// small file.
TEST_F(AnalyticsTest, AnOversizedLogIsNotCarriedOn) {
    const std::string path = folders.Caches() + "/analytics.jsonl";
    const std::string longLine(AnalyticsLog::kMaxLineBytes + 1, 'x');
    const std::string kept = R"({"report":"kept"})";
    for (const std::string& file :
         {kept + "\n" + longLine + "\n",
          kept + "\n" + std::string(AnalyticsLog::kMaxLines * (AnalyticsLog::kMaxLineBytes + 1), 'y')}) {
        TempFolders::Write(path, file);
        AnalyticsLog::Get().SetPath(path);
        TrackMissionBegin("next");
        const std::vector<std::string> lines = AnalyticsLog::Get().Lines();
        EXPECT_LE(ReadWholeFile(path).size(), 2 * AnalyticsLog::kMaxLineBytes) << file.size();
        ASSERT_FALSE(lines.empty());
        EXPECT_NE(lines.back().find("next"), std::string::npos);
        EXPECT_EQ(lines.size(), file.size() < 100000 ? 2u : 1u)
            << "the kept line stays only in the readable file";
    }
}

// A report adds its line to the file as it stands: a burst of reports (a reply naming a hundred
// quests) rewrote and flushed the whole log to the disk once per report. The file is rewritten
// only when it holds twice the lines kept, and a line cut by a killed process is not carried on.
// A folder at the log's name stayed there for good, and no report was ever kept: the first report
// sets it aside with what it holds and starts the log.
TEST_F(AnalyticsTest, AFolderAtTheLogsNameIsSetAsideByTheFirstReport) {
    const std::string path = folders.Caches() + "/analytics.jsonl";
    TempFolders::Write(path + "/inside.txt", "kept");
    AnalyticsLog::Get().SetPath(path);
    TrackMissionBegin("first");
    EXPECT_NE(ReadWholeFile(path).find("first"), std::string::npos);
    EXPECT_EQ(ReadWholeFile(path + ".damaged/inside.txt"), "kept");
}

TEST_F(AnalyticsTest, AReportAppendsItsLineWithoutRewritingTheLog) {
    const std::string path = folders.Caches() + "/analytics.jsonl";
    TempFolders::Write(path, "{\"report\":\"before\"}\n{\"report\":\"cu");
    AnalyticsLog::Get().SetPath(path);
    TrackMissionBegin("first");
    EXPECT_EQ(AnalyticsLog::Get().Lines().size(), 2u) << "the cut line is dropped";
    const auto inode = [&path] {
        struct stat status {};
        return ::stat(path.c_str(), &status) == 0 ? status.st_ino : ino_t{0};
    };
    const ino_t before = inode();
    for (int i = 0; i < 20; ++i) TrackMissionBegin("burst " + std::to_string(i));
    EXPECT_EQ(inode(), before) << "rewritten (renamed over) by a report";
    EXPECT_EQ(ReadWholeFile(path), Everything());

    // Past twice the lines kept, the file is rewritten with the newest; a new reader sees them.
    for (size_t i = 0; i < 2 * AnalyticsLog::kMaxLines; ++i) TrackMissionBegin("任务：" + std::to_string(i));
    size_t fileLines = 0;
    for (const char c : ReadWholeFile(path)) fileLines += c == '\n';
    EXPECT_LE(fileLines, 2 * AnalyticsLog::kMaxLines);
    const std::vector<std::string> kept = AnalyticsLog::Get().Lines();
    AnalyticsLog::Get().SetPath(path);
    TrackMissionBegin("after");
    const std::vector<std::string> reread = AnalyticsLog::Get().Lines();
    ASSERT_EQ(reread.size(), AnalyticsLog::kMaxLines);
    EXPECT_TRUE(std::equal(kept.begin() + 1, kept.end(), reread.begin()));
    EXPECT_NE(reread.back().find("after"), std::string::npos);
}

TEST_F(AnalyticsTest, TheLogKeepsItsNewestLines) {
    for (size_t i = 0; i < AnalyticsLog::kMaxLines + 5; ++i) TrackMissionBegin("任务：" + std::to_string(i));
    const std::vector<std::string> lines = AnalyticsLog::Get().Lines();
    ASSERT_EQ(lines.size(), AnalyticsLog::kMaxLines);
    EXPECT_NE(lines.front().find("任务：5\""), std::string::npos);
}

}  // namespace
