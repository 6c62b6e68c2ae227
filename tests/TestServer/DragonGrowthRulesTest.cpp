// The dragon's growth by feeding, one rule on each side: what a feed costs and gives, and how XP
// climbs the levels, are the same on the client (DragonFeedAt, ClimbDragonLevel) and on the server
// (DragonLevelBook) for every table row, also rows the sample does not ship (an XP to reach of 0, a
// feed giving no XP, a gap in the levels).
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "Data/DragonLevelMasterRecord.h"
#include "DragonLevelBook.h"
#include "State/DragonGrowth.h"
#include "support/TempFolders.h"

namespace dragon_growth_rules {

struct Row {
    int32_t level;
    int32_t requiredXp;
    int32_t hearts;
    int32_t xp;
};

// One table, read by both sides: the client's rows and the server's copy of the file.
class BothSides {
public:
    explicit BothSides(const std::vector<Row>& rows) {
        std::ostringstream csv;
        csv << "dragon_level;required_xp;heart_eat_cnt;heart_earn_xp\n";
        for (const Row& row : rows) {
            csv << row.level << ';' << row.requiredXp << ';' << row.hearts << ';' << row.xp << '\n';
            client_[row.level] = DragonLevelMasterRecord{row.requiredXp, row.hearts, row.xp, 0, 0};
        }
        TempFolders::Write(folders_.Root() + "/master_dragon_level_client.csv", csv.str());
        server_.emplace(folders_.Root());
    }
    const std::map<int32_t, DragonLevelMasterRecord>& Client() const { return client_; }
    const server::DragonLevelBook& Server() const { return *server_; }

private:
    TempFolders folders_;
    std::map<int32_t, DragonLevelMasterRecord> client_;
    std::optional<server::DragonLevelBook> server_;
};

// Levels 1 to 5: level 2 needs no XP to pass (a row of 0), level 3's feed gives no XP, level 4 is
// missing, level 5 is the top.
const std::vector<Row> kTable = {
    {1, 10, 2, 4}, {2, 0, 3, 5}, {3, 20, 1, 0}, {5, 50, 9, 9}, {6, 0, 0, 0},
};

struct Climb {
    const char* what;
    int32_t level;
    int32_t xp;
    int32_t level_after;
    int32_t xp_after;
};

class DragonClimb : public testing::TestWithParam<Climb> {};

TEST_P(DragonClimb, EndsAtTheSameLevelAndXpOnBothSides) {
    const Climb& climb = GetParam();
    const BothSides table(kTable);
    int32_t clientLevel = climb.level;
    int32_t clientXp = climb.xp;
    const bool clientGained = ClimbDragonLevel(table.Client(), clientLevel, clientXp);
    int serverLevel = climb.level;
    int64_t serverXp = climb.xp;
    const bool serverGained = table.Server().Climb(serverLevel, serverXp);
    EXPECT_EQ(clientLevel, climb.level_after);
    EXPECT_EQ(clientXp, climb.xp_after);
    EXPECT_EQ(serverLevel, climb.level_after);
    EXPECT_EQ(serverXp, climb.xp_after);
    EXPECT_EQ(clientGained, climb.level_after != climb.level);
    EXPECT_EQ(serverGained, clientGained);
}

INSTANTIATE_TEST_SUITE_P(Table, DragonClimb,
                         testing::Values(Climb{"short of the level", 1, 9, 1, 9},
                                         Climb{"exactly the level", 1, 10, 2, 0},
                                         Climb{"a row of 0 XP stops the climb", 2, 7, 2, 7},
                                         Climb{"past a level, stopping at the row of 0", 1, 25, 2, 15},
                                         Climb{"a level the table lacks", 4, 100, 4, 100},
                                         Climb{"at the top the XP only adds up", 6, 80, 6, 80},
                                         Climb{"the level below the top climbs to it", 5, 55, 6, 5},
                                         Climb{"past the top (an older table)", 9, 80, 9, 80}),
                         [](const testing::TestParamInfo<Climb>& test) {
                             return "Case" + std::to_string(test.index);
                         });

struct FeedCase {
    const char* what;
    int32_t level;
    bool offered;
    int32_t hearts;
    int32_t xp;
};

class DragonFeedRule : public testing::TestWithParam<FeedCase> {};

TEST_P(DragonFeedRule, IsOfferedAndPricedAlikeOnBothSides) {
    const FeedCase& expected = GetParam();
    const BothSides table(kTable);
    const std::optional<DragonFeed> client = DragonFeedAt(table.Client(), expected.level);
    server::DragonLevelBook::Feed server;
    const bool serverOffers = table.Server().FeedAt(expected.level, server);
    ASSERT_EQ(client.has_value(), expected.offered) << expected.what;
    ASSERT_EQ(serverOffers, expected.offered) << expected.what;
    if (!expected.offered) return;
    EXPECT_EQ(client->hearts, expected.hearts);
    EXPECT_EQ(client->xp, expected.xp);
    EXPECT_EQ(server.hearts, expected.hearts);
    EXPECT_EQ(server.xp, expected.xp);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DragonFeedRule,
    testing::Values(FeedCase{"a priced row", 1, true, 2, 4},
                    FeedCase{"a row of 0 XP to reach still feeds", 2, true, 3, 5},
                    FeedCase{"a feed giving no XP is none", 3, false, 0, 0},
                    FeedCase{"a level the table lacks", 4, false, 0, 0},
                    FeedCase{"the level below the top", 5, true, 9, 9}, FeedCase{"the top", 6, false, 0, 0},
                    FeedCase{"past the top", 7, false, 0, 0}, FeedCase{"below the table", 0, false, 0, 0}),
    [](const testing::TestParamInfo<FeedCase>& test) { return "Case" + std::to_string(test.index); });

}  // namespace dragon_growth_rules
