// A dragon's tournament as the player meets it, from a town whose arena offers a tournament: the
// arena opens the list, a fee one gold short offers the gold shop and sends nothing, the entry
// takes the dragon off the field, the arena keeps it until the end date has passed, and the finish
// shows the place and the rewards, whose OK sends them flying onto the field once; the server
// delivered the prizes into the town once and refuses the finish asked again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "App/Clock.h"
#include "App/PropertyTree.h"
#include "App/StringUtil.h"
#include "Scene/GameScene/Field/RanchOnTileObjectInstance.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/Field/TownRewardManager.h"
#include "Scene/GameScene/Tournament/SceneTournamentList.h"
#include "Scene/GameScene/Tournament/SceneTournamentReward.h"
#include "State/FieldObjectData.h"
#include "State/GameStateManager.h"
#include "State/OwnTournamentRequests.h"
#include "State/TownObject.h"
#include "UI/SceneManager.h"
#include "UI/UIElement.h"
#include "UI/UIScrollablePanel.h"
#include "e2e/FieldScenarioSupport.h"
#include "e2e/OnceMeansOnceSocialLogins.h"
#include "support/ScenarioDriver.h"
#include "support/TempFolders.h"

namespace {

constexpr int32_t kArenaNo = 7;
constexpr int32_t kEnteredDragon = 11;
constexpr int32_t kTournamentResearcher = 12;  // at research in the sample town
constexpr int32_t kFee = 500;

// The entry's answer: the dragon won, and the tournament ends `endSec`.
std::string StartReply(int64_t endSec) {
    return "{\"S\": 0, \"D\": {\"T\": [5, 120, 4500, 50, 20, 100, -1, 1, 0], \"TOURNAMENT\": "
           "{\"FOBJECT_NO\": 7, "
           "\"BEST_DRAGON_RACE\": 0, \"BEST_DRAGON_BALL_ID\": 7001, \"TRY_GOLD\": 500, \"END_DATE\": " +
           std::to_string(endSec) + ", \"DRAGON_NO\": 11, \"DRAGON_RANK\": 1}}}";
}

int64_t ServerSecond() { return GetServerTimeSeconds(); }

template <typename Table>
int32_t HeldOf(const Table& table, int32_t id) {
    const auto found = table.find(id);
    return found == table.end() || !found->second ? 0 : found->second->count;
}

std::string Shot(const char* moment) {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    return std::string(test->test_suite_name()) + "." + test->name() + "." + moment;
}

TEST(TournamentScenario, EnterRunFinishAndCollect) {
    ScenarioDriver game;
    ASSERT_TRUE(game.Started());
    const std::string login = LoginWithOpenTournament();
    ASSERT_FALSE(login.empty()) << "the sample login has no entered tournament dragon";
    game.Server()->QueueReply("auth", "login", login);
    ASSERT_TRUE(ReachFieldReadyForTouches(game));
    TownObject& own = *GameStateManager::Get().GetMyTown();
    ASSERT_NE(own.tournament, nullptr);
    ASSERT_EQ(own.GetTournamentState(), 1);
    ASSERT_EQ(own.tournament->buildingNo, kArenaNo);

    // The arena opens the list: the conditions first, then one unit per town dragon by number.
    ASSERT_TRUE(TapArena(game));
    ASSERT_TRUE(game.WaitForScene(SceneTournamentList::kName, 30));
    ASSERT_TRUE(game.StepFrames(3));
    ASSERT_FALSE(game.SaveShot(Shot("List")).empty());
    // The template's hidden models hold the same names: the units are looked for in the list.
    const UIElement* fee =
        SceneManager::FindChildByName(SceneTournamentList::Get().dragonList, "txt_currency_amount", true);
    ASSERT_NE(fee, nullptr);
    EXPECT_EQ(fee->GetText(), "g500");
    EXPECT_NE(game.FindWidget("btn_enter_tournament_" + std::to_string(kEnteredDragon)), nullptr);
    EXPECT_NE(game.FindWidget("btn_disable_tournament_" + std::to_string(kTournamentResearcher)), nullptr);
    EXPECT_EQ(game.FindWidget("btn_enter_tournament_" + std::to_string(kTournamentResearcher)), nullptr);
    int32_t units = 0;
    while (game.FindWidget("pnl_tournament_list_" + std::to_string(units)) != nullptr) ++units;
    EXPECT_EQ(units, static_cast<int32_t>(own.dragons.size()));

    // One gold short: the gold shop is offered and nothing goes out; its cancel leaves the list.
    own.gold = kFee - 1;
    ASSERT_TRUE(game.Tap("btn_enter_tournament_" + std::to_string(kEnteredDragon)));
    ASSERT_TRUE(game.WaitForScene("Popup", 10));
    ASSERT_TRUE(game.Tap("Button_Popup_1"));
    ASSERT_TRUE(game.WaitForScene(SceneTournamentList::kName, 10));
    EXPECT_EQ(CountRequests(game, "tournament/start"), 0);
    EXPECT_EQ(own.tournament->enteredDragonNo, 0);

    // The fee exactly: the entry goes out once and the dragon leaves the field.
    own.gold = kFee;
    const int64_t endSec = ServerSecond() + 3;
    game.Server()->QueueReply("tournament", "start", StartReply(endSec));
    ASSERT_TRUE(TapWidgetTwice(game, ("btn_enter_tournament_" + std::to_string(kEnteredDragon)).c_str()));
    ASSERT_TRUE(game.WaitForScene("Popup", 120));
    EXPECT_EQ(CountRequests(game, "tournament/start"), 1);
    const std::vector<ServerLogEntry> log = game.Server()->Log();
    const ServerLogEntry* start = LastRequest(log, "tournament/start");
    ASSERT_NE(start, nullptr);
    PropertyTree body;
    ASSERT_TRUE(body.Parse(start->Field("j")));
    EXPECT_EQ(body.GetInt("fn"), kArenaNo);
    EXPECT_EQ(body.GetInt("dn"), kEnteredDragon);
    EXPECT_FALSE(SceneManager::Get().IsSceneShown(SceneTournamentList::kName));
    EXPECT_FALSE(SceneManager::Get().IsSceneShown("Loading"));
    EXPECT_EQ(own.gold, 4500) << "the gold the server keeps";
    EXPECT_EQ(own.tournament->endDate, endSec);
    const FieldObjectData* home = own.GetFieldObjectOfDragon(kEnteredDragon);
    ASSERT_NE(home, nullptr);
    const FieldObjectData* keeper = own.GetFieldObjectData(home->placeholderObjectNo);
    ASSERT_NE(keeper, nullptr);
    EXPECT_EQ(keeper->masterObjectId, FieldObjectData::kTournamentKeeperObjectId);
    EXPECT_EQ(keeper->posX, home->posX);
    EXPECT_EQ(keeper->posY, home->posY);
    EXPECT_TRUE(GetSceneMainField()->IsDragonInTournament(kEnteredDragon));
    ASSERT_TRUE(game.StepFrames(2));
    ASSERT_FALSE(game.SaveShot(Shot("Entered")).empty());
    ASSERT_TRUE(game.Tap("Button_Popup_OK"));
    ASSERT_TRUE(game.WaitForScene(SceneMainField::kSceneName, 10));

    // At the end date itself the tournament still runs: the arena shows its progress.
    ASSERT_TRUE(game.WaitUntil([&] { return ServerSecond() >= endSec; }, 400));
    ASSERT_EQ(ServerSecond(), endSec);
    EXPECT_EQ(own.GetTournamentState(), 2);
    const SceneMainField& field = *GetSceneMainField();
    const RanchOnTileObjectInstance* arena =
        field.Objects().GetObjectById(field.Landmarks().tournamentBuildingId);
    ASSERT_NE(arena, nullptr);
    ASSERT_TRUE(TapArena(game));
    EXPECT_TRUE(game.WaitUntil([&] { return arena->HasChildElement("TournamentProgress"); }, 10))
        << "state " << own.GetTournamentState() << " at " << ServerSecond() << " for " << endSec;
    EXPECT_EQ(CountRequests(game, "tournament/finish"), 0);

    // A second later the arena sends the finish, once. The server judges the end by its own clock,
    // which the driver's fast frame clock runs ahead of: the server's clock is moved past the end.
    ASSERT_TRUE(game.WaitUntil([&] { return ServerSecond() > endSec; }, 100));
    EXPECT_EQ(own.GetTournamentState(), 3);
    ASSERT_TRUE(game.Server()->AdvanceClockPast(endSec));
    const int32_t goldBefore = own.gold, cashBefore = own.cash;
    const int32_t ballsBefore = HeldOf(own.dragonBalls, 7002), treasuresBefore = HeldOf(own.items, 3001);
    const size_t beforeFinish = SoundRecordMark();
    ASSERT_TRUE(TapArena(game));
    ASSERT_TRUE(game.WaitForScene(SceneTournamentReward::kName, 120));
    EXPECT_TRUE(SoundPlayedSince(beforeFinish, "Sound_UI_032")) << "the winner's sound";
    EXPECT_FALSE(SoundPlayedSince(beforeFinish, "Sound_UI_033")) << "the sound of the places below";
    EXPECT_EQ(CountRequests(game, "tournament/finish"), 1);
    SceneTournamentReward& popup = SceneTournamentReward::Get();
    EXPECT_EQ(popup.rank, 1);
    EXPECT_EQ(popup.dragonNo, kEnteredDragon);
    // The fixture pays gold, cash, a dragon ball, town XP and one kind-98 entry that is not shown.
    ASSERT_EQ(popup.Rewards().size(), 4u);
    EXPECT_NE(game.FindWidget("pnl_reward_3"), nullptr);
    EXPECT_EQ(game.FindWidget("pnl_reward_4"), nullptr);
    EXPECT_EQ(own.tournament->tryGold, 800) << "the next tournament is stored";
    EXPECT_EQ(own.GetTournamentState(), 1);
    EXPECT_EQ(own.GetFieldObjectData(home->placeholderObjectNo), nullptr) << "the dragon is back";
    // The prizes, delivered by the server: the fee it charged at the entry and the prize gold in the
    // status array, the ball and the treasure's item in the town.
    EXPECT_EQ(own.gold, 5000 - kFee + 300) << "was " << goldBefore << " as the client had it";
    EXPECT_EQ(own.cash, cashBefore + 5);
    EXPECT_EQ(HeldOf(own.dragonBalls, 7002), ballsBefore + 1);
    EXPECT_EQ(HeldOf(own.items, 3001), treasuresBefore + 1);
    ASSERT_TRUE(game.StepFrames(12));
    ASSERT_FALSE(game.SaveShot(Shot("Reward")).empty());

    // A double OK queues each reward once; the popup closes 401 ms after the first.
    ASSERT_TRUE(TapWidgetTwice(game, "btn_ok"));
    const int64_t pressed = popup.okTimeMs;
    ASSERT_NE(pressed, -1);
    ASSERT_TRUE(
        game.WaitUntil([] { return !SceneManager::Get().IsSceneShown(SceneTournamentReward::kName); }, 60));
    EXPECT_GE(GetSteadyTimeMs() - pressed, SceneTournamentReward::kCloseDelayMs);
    EXPECT_LT(GetSteadyTimeMs() - pressed, SceneTournamentReward::kCloseDelayMs + 3 * 16);
    ASSERT_TRUE(game.WaitForScene(SceneMainField::kSceneName, 10));
    ASSERT_TRUE(game.StepFrames(2));
    size_t flying = 0;
    for (const auto& entry : TownRewardManager::Get().Objects())
        flying += entry.first.rfind("TownRewardObject_", 0) == 0;
    EXPECT_EQ(flying, 4u) << "each reward once, on the field";
    ASSERT_FALSE(game.SaveShot(Shot("Flying")).empty());

    // The finish asked again is refused by the server: the prizes were paid once.
    const int32_t goldPaid = own.gold;
    ASSERT_EQ(RequestTournamentFinish(), 1);
    ASSERT_TRUE(game.WaitForScene("CommonAlert", 120));
    EXPECT_EQ(CountRequests(game, "tournament/finish"), 2);
    EXPECT_EQ(own.gold, goldPaid);
    EXPECT_EQ(HeldOf(own.dragonBalls, 7002), ballsBefore + 1);
}

}  // namespace
