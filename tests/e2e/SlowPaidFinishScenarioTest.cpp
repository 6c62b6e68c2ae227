// A paid finish answered late, as a player meets it on a slow server: the mine's production starts
// again where the server started it (not when the reply came), so the next paid finish, asked at the
// edge of a minute, is priced as the server prices it; and the reply closes only the menu of the
// mine it finished, not the one the player opened on another mine while it was out.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "App/Clock.h"
#include "App/PropertyTree.h"
#include "Scene/GameScene/Field/RanchOnTileObjectInstance.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/FieldCore/FieldSelection.h"
#include "State/FieldObjectData.h"
#include "State/GameStateManager.h"
#include "State/TimerFinishPrice.h"
#include "State/TownObject.h"
#include "UI/SceneManager.h"
#include "e2e/FieldScenarioSupport.h"
#include "e2e/OnceMeansOnceFieldLogins.h"
#include "support/ScenarioDriver.h"
#include "support/StoreSession.h"

namespace slow_finish {

constexpr int32_t kProducingMine = 5;  // a level-1 gold mine of the sample town, still producing
constexpr int32_t kReadyMine = 4;      // the sample's other gold mine, ready to harvest
constexpr int64_t kMineSeconds = 600;  // the level-1 mine's production
constexpr int64_t kSecondsPerRuby = 60;

TownObject& Own() { return *GameStateManager::Get().GetMyTown(); }
SceneMainField& Field() { return *GetSceneMainField(); }
const FieldObjectData& Mine(int32_t number) { return *Own().GetFieldObjectData(number); }

// What the store keeps of a field object of the player's town.
int64_t StoredStamp(ScenarioDriver& game, int32_t number) {
    const std::unique_ptr<PropertyTree> stored = StoredOwnTown(game);
    const PropertyTree* object = stored ? FieldObject(*stored, number) : nullptr;
    return object ? object->GetInt64("LAST_HARVEST") : -1;
}

int32_t StoredRubies(ScenarioDriver& game) {
    const std::unique_ptr<PropertyTree> stored = StoredOwnTown(game);
    return stored ? stored->GetInt("T", 3) : -1;
}

// Frames at the pace of the wall clock until the condition holds, as the game runs while a reply is
// out: its clock moves on as the server's does (a stepped frame may take more than one 16 ms step,
// and runs faster than the wall clock). False after `seconds`.
bool WaitInRealTime(ScenarioDriver& game, const std::function<bool()>& done, int seconds) {
    const auto wallStart = std::chrono::steady_clock::now();
    const int64_t gameStart = GetServerTimeMs();
    while (!done()) {
        const int64_t wallMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                                   std::chrono::steady_clock::now() - wallStart)
                                   .count();
        if (wallMs > seconds * 1000 || !game.StepFrames(1)) return false;
        const int64_t ahead = GetServerTimeMs() - gameStart - wallMs;
        if (ahead > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ahead));
    }
    return true;
}

// The mine's menu opened and its paid finish asked and confirmed, with a slow reply armed first.
void AskPaidFinish(ScenarioDriver& game, int32_t mine, int delayMs) {
    ASSERT_TRUE(ShowBalloonButton(game, mine, "ObjectBalloon", "HarvestUnlock_UtilityUI"));
    const RanchOnTileObjectInstance* object = Field().Objects().FindObjectByRecordNo(mine);
    ASSERT_NE(object, nullptr);
    int x = 0, y = 0;
    ASSERT_TRUE(ObjectPanelButtonPoint(*object, "ObjectBalloon", "HarvestUnlock_UtilityUI", x, y));
    ASSERT_TRUE(game.TapAt(x, y));
    ASSERT_TRUE(game.WaitForScene("Popup", 30));
    // The price is worked out again at the yes, on a clock level with the server's.
    ASSERT_TRUE(MatchServerClock(game));
    if (delayMs > 0)
        game.Server()->SetFault("mode=delay&delay_ms=" + std::to_string(delayMs) +
                                "&path=field/harvest_unlock");
    ASSERT_TRUE(game.Tap("Button_Popup_0"));
}

// The rubies the game holds changed: the paid finish's reply has been handled.
std::function<bool()> Answered() {
    const int32_t before = Own().cash;
    return [before] { return Own().cash != before; };
}

TEST(SlowPaidFinishScenario, AReplyClosesTheFinishedMinesMenuAndLeavesTheOneOpenedMeanwhile) {
    ScenarioDriver game;
    ASSERT_TRUE(game.Started());
    ASSERT_TRUE(ReachFieldReadyForTouches(game));
    // The other mine is harvested first, so that a tap on it opens its menu.
    ASSERT_TRUE(TapFieldRecord(game, kReadyMine));
    ASSERT_TRUE(
        game.WaitUntil([] { return Mine(kReadyMine).lastHarvestMs > GetServerTimeMs() - 60000; }, 60));
    ASSERT_TRUE(game.StepFrames(60));
    ASSERT_TRUE(MatchServerClock(game));
    const std::function<bool()> answered = Answered();
    AskPaidFinish(game, kProducingMine, 6000);
    if (HasFatalFailure()) return;
    // While the finish is out, the player opens the other mine's menu.
    const RanchOnTileObjectInstance* other = Field().Objects().FindObjectByRecordNo(kReadyMine);
    ASSERT_NE(other, nullptr);
    ASSERT_TRUE(TapFieldRecord(game, kReadyMine));
    ASSERT_TRUE(WaitInRealTime(
        game, [&] { return other->HasChildElement("ObjectBalloon"); }, 3));
    ASSERT_FALSE(answered()) << "answered before the other menu opened";
    ASSERT_TRUE(WaitInRealTime(game, answered, 20)) << "no answer";
    ASSERT_TRUE(game.StepFrames(20));
    EXPECT_EQ(Field().Selection().ObjectId(), other->id) << "the other mine is no longer chosen";
    EXPECT_TRUE(other->HasChildElement("ObjectBalloon")) << "the reply closed the other mine's menu";
    const RanchOnTileObjectInstance* finished = Field().Objects().FindObjectByRecordNo(kProducingMine);
    ASSERT_NE(finished, nullptr);
    EXPECT_FALSE(finished->HasChildElement("ObjectBalloon"));
    EXPECT_EQ(Mine(kProducingMine).lastHarvestMs, StoredStamp(game, kProducingMine) * 1000);
    EXPECT_FALSE(game.SaveShot().empty());
}

TEST(SlowPaidFinishScenario, TheNextFinishAtAMinutesEdgeIsPricedAsTheServerPricesIt) {
    ScenarioDriver game;
    ASSERT_TRUE(game.Started());
    ASSERT_TRUE(ReachFieldReadyForTouches(game));
    ASSERT_TRUE(MatchServerClock(game));
    // The finish's reply comes 12 s late; the game's clock runs on meanwhile.
    const std::function<bool()> answered = Answered();
    AskPaidFinish(game, kProducingMine, 12000);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(WaitInRealTime(game, answered, 30))
        << "no answer: " << ::testing::PrintToString(Actions(game.Server()->Log()));
    const int64_t stamp = StoredStamp(game, kProducingMine);
    ASSERT_GT(stamp, 0);
    EXPECT_EQ(Mine(kProducingMine).lastHarvestMs, stamp * 1000)
        << "the production starts where the server started it, not when the reply came";

    // A while later the player finishes the mine again at 8:52 of the server's time left (n:48 to
    // n:55 priced a minute more by a timer started 12 s late, which the server refused).
    ASSERT_TRUE(game.StepFrames(30));
    ASSERT_TRUE(MatchServerClock(game));
    const int64_t serverNow = game.Server()->AdvanceClock(0);
    const int64_t wanted = 8 * 60 + 52;
    const int64_t pass = stamp + kMineSeconds - serverNow - wanted;
    ASSERT_GE(pass, 0) << "the reply came later than a minute after its stamp";
    game.Server()->AdvanceClock(pass);
    game.StaySuspended(pass * 1000);
    ASSERT_TRUE(game.StepFrames(2));
    ASSERT_TRUE(MatchServerClock(game));
    const int32_t rubies = StoredRubies(game);
    const std::function<bool()> again = Answered();
    AskPaidFinish(game, kProducingMine, 0);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(game.WaitUntil(again, 300)) << "the second finish was not taken";
    const std::vector<ServerLogEntry> log = game.Server()->Log();
    const ServerLogEntry* sent = LastRequest(log, "field/harvest_unlock");
    ASSERT_NE(sent, nullptr);
    PropertyTree body;
    ASSERT_TRUE(body.Parse(sent->Field("j")));
    // A ruby for each started minute of the 8:5x the server had left.
    const int32_t price = body.GetInt("c");
    EXPECT_EQ(price, CashToFinishTimer(wanted * 1000, kSecondsPerRuby * 1000));
    EXPECT_EQ(StoredRubies(game), rubies - price);
    EXPECT_EQ(Own().cash, rubies - price);
    EXPECT_EQ(Mine(kProducingMine).lastHarvestMs, StoredStamp(game, kProducingMine) * 1000);
    EXPECT_FALSE(SceneManager::Get().IsOnStack("Popup")) << "a refusal popped up";
}

}  // namespace slow_finish
