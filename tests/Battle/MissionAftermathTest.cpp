// What a battle leaves behind for the town field, with the real result screen: the medal handed
// over to the field's medal panel, the treasures of "E", the dragon's level-up played over its own
// object, and the sure-win purchase reported to analytics, each with and without its key.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Battle/BattleScreensTestSupport.h"
#include "Network/ReplyDispatchTable.h"
#include "Network/ServerMessageHandler.h"
#include "Platform/AnalyticsLog.h"
#include "Scene/GameScene/Battle/SceneMissionBattle.h"
#include "Scene/GameScene/Battle/ServerMessageHandlerBattle.h"
#include "Scene/GameScene/Field/AllFieldViews.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "State/FieldEvent.h"
#include "State/FieldObjectData.h"
#include "State/SceneCalls.h"
#include "State/TownObject.h"
#include "UI/SceneManager.h"
#include "support/AllFieldViewsForTests.h"

namespace {

constexpr int32_t kDragonHome = 31;    // the fighting dragon's field object
constexpr int32_t kEnergyPack = 3001;  // a usable item of the sample tables

// Calls the handler directly with the parsed reply and returns its status. A parse failure is
// recorded without stopping the test, so the handler still runs.
int Reply(const ReplyHandler& handler, const std::string& json) {
    PropertyTree reply;
    EXPECT_TRUE(reply.Parse(json)) << json;
    return handler(ServerMessageHandler::Get(), reply);
}

// Matches on a part of the line, so a report is recognised by its label whatever amounts stand
// beside it.
size_t AnalyticsLinesWith(const std::string& text) {
    const std::vector<std::string> lines = AnalyticsLog::Get().Lines();
    return static_cast<size_t>(std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
        return line.find(text) != std::string::npos;
    }));
}

class MissionAftermathTest : public BattleScreensTest {
protected:
    void SetUp() override {
        BattleScreensTest::SetUp();
        // A failed ASSERT in the base SetUp returns from that function alone. Without this check
        // the code below could use a town pointer that is still null.
        if (HasFatalFailure()) return;
        // The level-up is played over a field object, and dragonNo is what ties this one to the
        // fighting dragon.
        auto home = std::make_unique<FieldObjectData>();
        home->number = kDragonHome;
        home->masterObjectId = 100;
        home->dragonNo = kDragonNo;
        town->fieldObjects[kDragonHome] = std::move(home);
        // -1 for both numbers is the state without a medal, which the cases that carry none expect
        // to find again.
        SceneMainField::Get().Medal().SetReward(-1, -1);
        AnalyticsLog::Get().Clear();
    }
    int32_t Held(int32_t itemId) const {
        const auto found = town->items.find(itemId);
        return found == town->items.end() ? 0 : found->second->count;
    }
    // Filters by kind, so other events that a finish puts in the queue do not disturb the
    // comparison.
    std::vector<std::string> LevelUpEvents() const {
        std::vector<std::string> events;
        for (const FieldEvent& event : SceneMainField::Get().EventQueue().Events())
            if (event.kind == "DRAGON_LEVEL_UP") events.push_back(event.Text());
        return events;
    }
};

TEST_F(MissionAftermathTest, AFinishHandsOverItsMedalTreasuresAndLevelUpOnlyWhenItCarriesThem) {
    struct Case {
        const char* what;
        const char* data;   // inside "D", beside the dragon's record
        const char* extra;  // the reply's "E", or ""
        bool medal;
        int32_t packs;  // energy packs the town gains
        bool levelUp;
        size_t treasureReports;  // rubies of a treasure reported
    };
    // The medal's own reward is an item too, so that case gains one pack. The treasure case gains
    // two packs, and its 3 rubies make one report because reports are counted per treasure and not
    // per ruby. Its third treasure, of kind 98, adds neither.
    const Case cases[] = {
        {"nothing more", R"("DRAGON_INFO":{"LEVEL":13,"XP":40})", "", false, 0, false, 0},
        {"a medal",
         R"("REWARD_MEDAL":{"OBJECT_KIND":6,"REF_ID":3001,"CNT":1},"DRAGON_INFO":{"LEVEL":13,"XP":40})", "",
         true, 1, false, 0},
        {"treasures", R"("DRAGON_INFO":{"LEVEL":13,"XP":40})",
         R"(,"E":{"TREASURE":[{"REWARD":{"OBJECT_KIND":6,"REF_ID":3001,"CNT":2}},{"REWARD":{"OBJECT_KIND":5,"REF_ID":1,"CNT":3}},{"REWARD":{"OBJECT_KIND":98,"REF_ID":0,"CNT":1}}]})",
         false, 2, false, 1},
        {"a level-up", R"("DRAGON_INFO":{"LEVEL":13,"XP":0,"IS_LEVEL_UP":1})", "", false, 0, true, 0},
        {"no level-up", R"("DRAGON_INFO":{"LEVEL":13,"XP":40,"IS_LEVEL_UP":0})", "", false, 0, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one town and the same singletons, so events, medal and log are emptied
        // here or a case would count what the one before it left.
        SceneMainField::Get().EventQueue().Clear();
        SceneMainField::Get().Medal().SetReward(-1, -1);
        AnalyticsLog::Get().Clear();
        FillFighters();
        battle->missionNo = 0;
        SceneManager::Get().ReplaceScene(SceneMissionBattle::kSceneName);
        SceneManager::Get().ProcessCommands();
        battle->SetPhase(EnemyDown);
        // Packs pile up in the town from case to case, so the check uses the gain over this
        // starting count.
        const int32_t packs = Held(kEnergyPack);
        // Level 1 and XP 7 occur in none of the replies, so finding 13 and 0 or 40 afterwards
        // proves that the record was written in this round.
        town->dragons[kDragonNo]->level = 1;  // the finish's record replaces what the town held
        town->dragons[kDragonNo]->xp = 7;
        // WithField supplies the field views that the finish handler takes as its first argument,
        // leaving the two-argument form Reply calls. The extra part brings its own leading comma,
        // so "E" lands beside "D" and an empty string still leaves valid JSON.
        ASSERT_EQ(Reply(WithField(TestAllFieldViews(), HandleMissionFinish),
                        std::string(R"({"S":0,"D":{)") + c.data + "}" + c.extra + "}"),
                  0);
        EXPECT_EQ(SceneMainField::Get().Medal().DragonNo(), c.medal ? kDragonNo : -1);
        EXPECT_EQ(SceneMainField::Get().Medal().EnemyId(), c.medal ? kEnemyId : -1);
        EXPECT_EQ(Held(kEnergyPack) - packs, c.packs);
        // The event's text ends in 31, the number of the dragon's field object, not in 7, the
        // number of the dragon.
        EXPECT_EQ(LevelUpEvents(),
                  c.levelUp ? std::vector<std::string>{"DRAGON_LEVEL_UP;;;;31"} : std::vector<std::string>{});
        EXPECT_EQ(AnalyticsLinesWith("龙的战斗行为附赠"), c.treasureReports);
        // The level-up flag adds nothing to the number sent: the reply says 13 and the town holds
        // 13, not 14.
        EXPECT_EQ(town->dragons[kDragonNo]->level, 13) << "the level the finish sends, as it is";
        EXPECT_EQ(town->dragons[kDragonNo]->xp, c.levelUp ? 0 : 40) << "and its XP";
        // Going back to the field lets the next case open the battle anew instead of replacing the
        // battle with itself.
        SceneManager::Get().ReplaceScene("MainField");
        SceneManager::Get().ProcessCommands();
    }
}

TEST_F(MissionAftermathTest, TheSureWinPriceIsReportedOnlyWhenItWasPaid) {
    struct Case {
        const char* price;  // the CASH_COST_WIN member, or ""
        size_t reports;
    };
    // A missing price, 0 and a negative price all count as not paid, and 5 is the one case that
    // reports.
    for (const Case c : {Case{"", 0}, Case{R"("CASH_COST_WIN":0,)", 0}, Case{R"("CASH_COST_WIN":-4,)", 0},
                         Case{R"("CASH_COST_WIN":5,)", 1}}) {
        SCOPED_TRACE(c.price);
        AnalyticsLog::Get().Clear();
        FillFighters();
        battle->missionNo = 0;
        SceneManager::Get().ReplaceScene(SceneMissionBattle::kSceneName);
        SceneManager::Get().ProcessCommands();
        // The price member carries its own trailing comma, so leaving it out keeps the JSON valid.
        // The reply has no turns, and the handler still accepts it with status 0.
        const std::string reply = std::string(R"({"S":0,"D":{"RESULT":{)") + c.price +
                                  R"("DRAGON_FULL_HP":5,"ENEMY_FULL_HP":300,"WIN":"DRAGON"}}})";
        ASSERT_EQ(Reply(HandleMissionStart, reply), 0);
        EXPECT_EQ(AnalyticsLinesWith("战斗必胜秒杀"), c.reports);
        SceneManager::Get().ReplaceScene("MainField");
        SceneManager::Get().ProcessCommands();
    }
}

}  // namespace
