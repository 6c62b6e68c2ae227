// The follow-up quest of a finished quest: the town level projected from the finished quest's town
// XP decides among the quests that name it as their predecessor; the projection stops at the last
// town-level row and the look-up adds no rows to either table.
#include <gtest/gtest.h>

#include <map>

#include "App/ResourceFolders.h"
#include "Data/DataManager.h"
#include "Data/QuestMasterRecord.h"
#include "Data/TownLevelMasterRecord.h"
#include "Scene/GameScene/Quest/QuestLookup.h"
#include "support/TempFolders.h"

namespace {

std::map<int32_t, TownLevelMasterRecord> Levels() {
    std::map<int32_t, TownLevelMasterRecord> levels;
    levels[1].required_xp = 100;
    levels[2].required_xp = 250;
    levels[3].required_xp = 600;
    return levels;
}

QuestMasterRecord Quest(int32_t prev, int32_t xp, int32_t minLevel, int32_t maxLevel) {
    QuestMasterRecord row;
    row.prev_quest1_id = prev;
    row.reward_town_xp = xp;
    row.require_town_level_min = minLevel;
    row.require_town_level_max = maxLevel;
    return row;
}

struct FollowUpCase {
    const char* label;
    int32_t level;
    int64_t xp;
    int32_t min6, max6;  // quest 6's level range
    int32_t expected;
};

TEST(QuestFollowUp, TheProjectedLevelPicksTheNextQuest) {
    const FollowUpCase cases[] = {
        {"level fits as it is", 1, 0, 1, 1, 6},
        {"the reward's XP lifts the town into the range", 1, 60, 2, 2, 6},
        {"the reward's XP is not enough", 1, 0, 2, 2, -1},
        {"two levels passed", 1, 310, 3, 3, 6},
        {"above the range", 3, 0, 1, 2, -1},
        {"at the top with a great deal of XP", 3, 1000000, 3, 3, 6},
        {"at the top, a range above it", 3, 1000000, 4, 9, -1},
    };
    for (const FollowUpCase& c : cases) {
        SCOPED_TRACE(c.label);
        std::map<int32_t, QuestMasterRecord> quests;
        quests[5] = Quest(0, 40, 1, 99999);
        quests[6] = Quest(5, 0, c.min6, c.max6);
        quests[7] = Quest(4, 0, 1, 99999);  // follows another quest
        const auto levels = Levels();
        EXPECT_EQ(QuestLookup::FindFollowUpQuest(5, quests, levels, c.level, c.xp), c.expected);
        EXPECT_EQ(quests.size(), 3u);
        EXPECT_EQ(levels.size(), 3u);
    }
}

TEST(QuestFollowUp, TheFirstMatchingQuestInIdOrderWins) {
    std::map<int32_t, QuestMasterRecord> quests;
    quests[5] = Quest(0, 0, 1, 99999);
    quests[9] = Quest(5, 0, 1, 99999);
    quests[8] = Quest(5, 0, 1, 99999);
    EXPECT_EQ(QuestLookup::FindFollowUpQuest(5, quests, Levels(), 1, 0), 8);
    EXPECT_EQ(QuestLookup::FindFollowUpQuest(42, quests, Levels(), 1, 0), -1) << "a quest without a row";
}

struct ProjectionCase {
    int32_t level;
    int64_t xp;
    int32_t expected;
};

TEST(QuestFollowUp, TheProjectionStopsAtTheLastRowAndAtGaps) {
    const ProjectionCase cases[] = {{1, 99, 1},      {1, 100, 2},     {1, 350, 3}, {3, 599, 3},
                                    {3, 1 << 30, 3}, {7, 1 << 30, 7}, {2, 250, 3}};
    for (const ProjectionCase& c : cases) {
        EXPECT_EQ(DataManager::TownLevelReached(Levels(), c.level, c.xp), c.expected)
            << c.level << " / " << c.xp;
    }
    auto zero = Levels();
    zero[2].required_xp = 0;  // a row that costs nothing would otherwise be passed for ever
    EXPECT_EQ(DataManager::TownLevelReached(zero, 2, 10), 2);
}

}  // namespace

namespace {

// The sample's quests go on past the first fight: at every level from 6 to 10 the quest just
// finished has a follow-up, so the quest strip never stands empty in play.
TEST(QuestFollowUp, TheSamplesQuestsGoOnAtEveryLevelPastTheFirstFight) {
    ResourceFolders::Get().SetBundle(SourceAssetsFolder());
    DataManager store;
    ASSERT_TRUE(store.Init());
    int32_t finished = 4003;  // 初战, the first fight
    for (int32_t level = 6; level <= 10; ++level) {
        SCOPED_TRACE(level);
        const int32_t next =
            QuestLookup::FindFollowUpQuest(finished, store.quests, store.townLevels, level, 0);
        ASSERT_NE(next, -1) << "nothing follows quest " << finished;
        EXPECT_FALSE(store.quests.at(next).quest_title.empty()) << next << " has no title to show";
        finished = next;
    }
}

}  // namespace
