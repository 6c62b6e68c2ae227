// A paid finish answered late, as a player meets it on a slow server: the mine's production starts
// again where the server started it (not when the reply came), so the next paid finish, asked at the
// edge of a minute, is priced as the server prices it; and the reply closes only the menu of the
// mine it finished, not the one the player opened on another mine while it was out. A finish that
// waits behind a slow one (a research's, a mating rest's) is priced as it leaves, and one asked
// while the same mine's upgrade is out waits for the upgrade's reply.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "App/Clock.h"
#include "App/PropertyTree.h"
#include "Graphics/Camera.h"
#include "Network/NetworkUnit.h"
#include "Scene/GameScene/Breeding/SceneMatingRequest.h"
#include "Scene/GameScene/Field/DragonSprite.h"
#include "Scene/GameScene/Field/RanchOnTileObjectInstance.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/FieldCore/FieldSelection.h"
#include "State/DragonData.h"
#include "State/FieldObjectData.h"
#include "State/GameStateManager.h"
#include "State/TimerFinishPrice.h"
#include "State/TownObject.h"
#include "UI/SceneCommonAlert.h"
#include "UI/SceneManager.h"
#include "e2e/FieldScenarioSupport.h"
#include "e2e/OnceMeansOnceFieldLogins.h"
#include "e2e/OnceMeansOnceTable.h"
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
// out: its clock moves on as the server's does (a stepped frame moves it one 16 ms step, which a
// loaded machine takes longer than, and a quick one less). False after `seconds`.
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
        if (ahead < -16) game.StaySuspended(-ahead);  // the time passes without a frame
    }
    return true;
}

// The price the mine's menu shows on its paid finish; -1 while none is shown.
int64_t ShownFinishPrice(int32_t mine) {
    const RanchOnTileObjectInstance* object = Field().Objects().FindObjectByRecordNo(mine);
    const UIElement* balloon = object ? object->GetChildElement("ObjectBalloon") : nullptr;
    const UIElement* finish =
        balloon ? SceneManager::FindChildByName(balloon, "HarvestUnlock_UtilityUI", true) : nullptr;
    const UIElement* amount = finish ? SceneManager::FindChildByName(finish, "txt_amount", true) : nullptr;
    return amount && !amount->GetText().empty() ? std::stoll(amount->GetText()) : -1;
}

// The mine's menu opened and its paid finish asked and confirmed, with a slow reply armed first; the
// price its menu showed at the tap.
int64_t AskPaidFinish(ScenarioDriver& game, int32_t mine, int delayMs) {
    EXPECT_TRUE(ShowBalloonButton(game, mine, "ObjectBalloon", "HarvestUnlock_UtilityUI"));
    const RanchOnTileObjectInstance* object = Field().Objects().FindObjectByRecordNo(mine);
    int x = 0, y = 0;
    if (object == nullptr ||
        !ObjectPanelButtonPoint(*object, "ObjectBalloon", "HarvestUnlock_UtilityUI", x, y)) {
        ADD_FAILURE() << "no paid finish on the mine's menu";
        return -1;
    }
    const int64_t shown = ShownFinishPrice(mine);
    EXPECT_TRUE(game.TapAt(x, y));
    EXPECT_TRUE(game.WaitForScene("Popup", 30));
    // The price is worked out again at the yes, on a clock level with the server's.
    EXPECT_TRUE(MatchServerClock(game));
    if (delayMs > 0)
        game.Server()->SetFault("mode=delay&delay_ms=" + std::to_string(delayMs) +
                                "&path=field/harvest_unlock");
    EXPECT_TRUE(game.Tap("Button_Popup_0"));
    return shown;
}

// The same while another reply is out, as a player taps on meanwhile: every wait runs at the wall
// clock's pace, which a run of frames (held for the reply) would not. The server's clock is moved past
// the game's, which it takes (a price worked out a moment earlier).
// A menu or a question opens within a few frames; under the sanitizers on a loaded machine a frame
// can take a good part of a second, and the wait ends as soon as it shows.
constexpr int kMenuWaitSeconds = 10;

int64_t AskPaidFinishBehindAReply(ScenarioDriver& game, int32_t mine) {
    const RanchOnTileObjectInstance* object = Field().Objects().FindObjectByRecordNo(mine);
    int x = 0, y = 0;
    if (object == nullptr || !TapFieldRecord(game, mine) ||
        !WaitInRealTime(
            game, [mine] { return ShownFinishPrice(mine) > 0; }, kMenuWaitSeconds) ||
        !ObjectPanelButtonPoint(*object, "ObjectBalloon", "HarvestUnlock_UtilityUI", x, y)) {
        ADD_FAILURE() << "no paid finish on the mine's menu";
        return -1;
    }
    const int64_t shown = ShownFinishPrice(mine);
    EXPECT_TRUE(game.TapAt(x, y));
    EXPECT_TRUE(WaitInRealTime(
        game, [] { return SceneManager::Get().IsOnStack("Popup"); }, kMenuWaitSeconds));
    EXPECT_TRUE(game.Server()->AdvanceClockPast(GetServerTimeSeconds()));
    EXPECT_TRUE(game.Tap("Button_Popup_0"));
    return shown;
}

// Both clocks moved on by the seconds given, as a player who leaves the game in the background.
bool PassTime(ScenarioDriver& game, int64_t seconds) {
    game.Server()->AdvanceClock(seconds);
    game.StaySuspended(seconds * 1000);
    return game.StepFrames(2) && MatchServerClock(game);
}

// Both clocks moved on until the timer stands 10 s above a step of its price (a whole number of
// units left, one unit at least); that step, in seconds left, or -1 when the timer is too near its end.
int64_t TenSecondsAboveAStep(ScenarioDriver& game, const std::function<int64_t()>& msLeft,
                             int64_t unitSeconds) {
    const int64_t left = msLeft() / 1000;
    const int64_t step = (left - 10) / unitSeconds * unitSeconds;
    if (step < unitSeconds || !PassTime(game, left - 10 - step)) return -1;
    return step;
}

// The text of the alert on show, "" without one.
std::string AlertText() {
    const auto* alert = SceneManager::Get().GetScene<SceneCommonAlert>(SceneCommonAlert::kName);
    return alert != nullptr ? alert->alertText : std::string();
}

// The seconds the server's production of the mine has left, on the game's clock.
int64_t MsLeft(int32_t mine, int64_t cooltimeSeconds) {
    return Mine(mine).lastHarvestMs + cooltimeSeconds * 1000 - GetServerTimeMs();
}

// The prices the game sent for the mine's paid finishes, in order.
std::vector<int32_t> SentFinishPrices(ScenarioDriver& game, int32_t mine) {
    std::vector<int32_t> prices;
    for (const ServerLogEntry& entry : game.Server()->Log()) {
        if (entry.Action() != "field/harvest_unlock") continue;
        PropertyTree body;
        if (body.Parse(entry.Field("j")) && body.GetInt("n") == mine) prices.push_back(body.GetInt("c"));
    }
    return prices;
}

// The rubies the game holds changed: the paid finish's reply has been handled.
std::function<bool()> Answered() {
    const int32_t before = Own().cash;
    return [before] { return Own().cash != before; };
}

// The dragon tapped as a player taps it while a reply is out, in the middle of the screen.
bool TapDragonInRealTime(ScenarioDriver& game, int32_t dragonNo) {
    const DragonSprite* dragon = DragonOnField(dragonNo);
    if (dragon == nullptr || dragon->GetSprite() == nullptr) return false;
    const UIPoint foot = dragon->GetSprite()->GetAbsolutePosition();
    GetFieldCamera().SetPosition({foot.x, foot.y}, true);
    UIPoint at;
    return WaitInRealTime(
               game, [&] { return TapPointOn(game, *dragon, at) || BodyPointOn(*dragon, at); }, 3) &&
           game.TapAt(at.x, at.y);
}

// The question on show answered yes while another reply is out, with the server's clock moved past
// the game's, which it takes (a price worked out a moment earlier).
bool YesInRealTime(ScenarioDriver& game) {
    return WaitInRealTime(
               game, [] { return SceneManager::Get().IsOnStack("Popup"); }, 3) &&
           game.Server()->AdvanceClockPast(GetServerTimeSeconds()) && game.Tap("Button_Popup_0");
}

// Both finishes answered: the second one's request among the server's once, nothing out or queued.
bool BothAnswered(ScenarioDriver& game, const char* action, const std::function<bool()>& over) {
    return WaitInRealTime(
               game,
               [&] {
                   return Idle() && over() && CountRequests(game, action) == 1 &&
                          !NetworkUnit::Get().HasPending() && NetworkUnit::Get().Queued().empty();
               },
               30) &&
           game.StepFrames(20);
}

// The price the action's last request sent; -1 without one.
int32_t LastSentPrice(ScenarioDriver& game, const char* action) {
    const std::vector<ServerLogEntry> log = game.Server()->Log();
    const ServerLogEntry* sent = LastRequest(log, action);
    PropertyTree body;
    return sent != nullptr && body.Parse(sent->Field("j")) ? body.GetInt("c") : -1;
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
    if (HasFailure()) return;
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
    if (HasFailure()) return;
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
    ASSERT_TRUE(PassTime(game, pass));
    const int32_t rubies = StoredRubies(game);
    const std::function<bool()> again = Answered();
    AskPaidFinish(game, kProducingMine, 0);
    if (HasFailure()) return;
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

// Two paid finishes in a row on a slow server: the first's reply comes 17 s late, and the second,
// confirmed with its mine a few seconds above a minute's edge, leaves only once that reply has come.
// It leaves priced as it then stands, a ruby less than at the tap, which the server takes: both are
// paid, each once, and no refusal shows.
TEST(SlowPaidFinishScenario, TwoSlowPaidFinishesInARowAreBothTaken) {
    ScenarioDriver game;
    ASSERT_TRUE(game.Started());
    ASSERT_TRUE(ReachFieldReadyForTouches(game));
    ASSERT_TRUE(TapFieldRecord(game, kReadyMine));
    ASSERT_TRUE(
        game.WaitUntil([] { return Mine(kReadyMine).lastHarvestMs > GetServerTimeMs() - 60000; }, 60));
    ASSERT_TRUE(game.StepFrames(60));
    ASSERT_TRUE(MatchServerClock(game));
    // The producing mine is set 10 s above a minute's edge; the first finish takes a few of them.
    const int64_t edge = TenSecondsAboveAStep(
        game, [] { return MsLeft(kProducingMine, kMineSeconds); }, kSecondsPerRuby);
    ASSERT_GE(edge, kSecondsPerRuby) << "the mine is too near its end";
    const int32_t rubies = StoredRubies(game);

    AskPaidFinish(game, kReadyMine, 17000);
    if (HasFailure()) return;
    ASSERT_TRUE(WaitInRealTime(
        game, [&] { return MsLeft(kProducingMine, kMineSeconds) <= (edge + 5) * 1000; }, 12));
    const int64_t shown = AskPaidFinishBehindAReply(game, kProducingMine);
    if (HasFailure()) return;
    ASSERT_EQ(shown, edge / 60 + 1) << "confirmed above the edge";
    ASSERT_TRUE(WaitInRealTime(
        game,
        [&game] {
            return Idle() && SentFinishPrices(game, kProducingMine).size() == 1 &&
                   !NetworkUnit::Get().HasPending() && NetworkUnit::Get().Queued().empty();
        },
        30))
        << ::testing::PrintToString(Actions(game.Server()->Log()));
    ASSERT_TRUE(game.StepFrames(20));
    const std::vector<int32_t> first = SentFinishPrices(game, kReadyMine);
    const std::vector<int32_t> second = SentFinishPrices(game, kProducingMine);
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0], shown - 1) << "priced when it left, past the minute's edge";
    EXPECT_FALSE(SceneManager::Get().IsOnStack("Popup")) << "a refusal popped up";
    EXPECT_FALSE(SceneManager::Get().IsOnStack("CommonAlert")) << "a refusal popped up: " << AlertText();
    EXPECT_EQ(StoredRubies(game), rubies - first[0] - second[0]) << "both finishes paid, each once";
    EXPECT_EQ(Own().cash, StoredRubies(game));
    for (const int32_t mine : {kReadyMine, kProducingMine})
        EXPECT_EQ(Mine(mine).lastHarvestMs, StoredStamp(game, mine) * 1000) << mine;
    EXPECT_FALSE(game.SaveShot().empty());
}

// The mine's upgrade is out on a slow server: its reply starts the production again, so the paid
// finish beside it is held, greyed, and taps on it (double taps of every form) ask nothing. Once the
// upgrade has come, the finish is priced on the new production and taken.
TEST(SlowPaidFinishScenario, AFinishWaitsForTheSameMinesUpgrade) {
    ScenarioDriver game;
    ASSERT_TRUE(game.Started());
    ASSERT_TRUE(ReachFieldReadyForTouches(game));
    ASSERT_TRUE(MatchServerClock(game));
    const int32_t classBefore = Mine(kProducingMine).masterObjectId;
    ASSERT_TRUE(ShowBalloonButton(game, kProducingMine, "ObjectBalloon", "HarvestUpgrade_UtilityUI"));
    const RanchOnTileObjectInstance* object = Field().Objects().FindObjectByRecordNo(kProducingMine);
    ASSERT_NE(object, nullptr);
    int x = 0, y = 0;
    ASSERT_TRUE(ObjectPanelButtonPoint(*object, "ObjectBalloon", "HarvestUpgrade_UtilityUI", x, y));
    game.Server()->SetFault("mode=delay&delay_ms=8000&path=field/upgrade");
    ASSERT_TRUE(game.TapAt(x, y));
    ASSERT_TRUE(WaitInRealTime(
        game, [] { return NetworkUnit::Get().HasPending(); }, 3));
    ASSERT_TRUE(WaitInRealTime(
        game, [] { return ShownFinishPrice(kProducingMine) > 0; }, 3));
    const UIElement* balloon = object->GetChildElement("ObjectBalloon");
    const UIElement* finish =
        balloon ? SceneManager::FindChildByName(balloon, "HarvestUnlock_UtilityUI", true) : nullptr;
    ASSERT_NE(finish, nullptr);
    EXPECT_FALSE(finish->IsTouchable()) << "完成 offered over the upgrade";
    EXPECT_FALSE(game.SaveShot().empty());
    ASSERT_TRUE(ObjectPanelButtonPoint(*object, "ObjectBalloon", "HarvestUnlock_UtilityUI", x, y));
    for (const ScenarioDriver::DoubleTap form : EveryDoubleTap()) {
        ASSERT_TRUE(game.TapTwice(x, y, form));
        ASSERT_TRUE(game.StepFrames(3));
        EXPECT_FALSE(SceneManager::Get().IsOnStack("Popup")) << ScenarioDriver::DoubleTapName(form);
    }
    EXPECT_TRUE(SentFinishPrices(game, kProducingMine).empty()) << "a finish went out over the upgrade";
    ASSERT_TRUE(WaitInRealTime(
        game, [&] { return Mine(kProducingMine).masterObjectId != classBefore; }, 15));
    ASSERT_TRUE(game.StepFrames(30));
    ASSERT_TRUE(MatchServerClock(game));
    const int32_t rubies = StoredRubies(game);
    const std::function<bool()> answered = Answered();
    AskPaidFinish(game, kProducingMine, 0);
    if (HasFailure()) return;
    ASSERT_TRUE(game.WaitUntil(answered, 300)) << "the finish was not taken";
    const std::vector<int32_t> sent = SentFinishPrices(game, kProducingMine);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(StoredRubies(game), rubies - sent[0]);
    EXPECT_EQ(Own().cash, rubies - sent[0]);
    EXPECT_EQ(Mine(kProducingMine).lastHarvestMs, StoredStamp(game, kProducingMine) * 1000);
    EXPECT_FALSE(SceneManager::Get().IsOnStack("CommonAlert")) << "a refusal popped up: " << AlertText();
}

// A research's paid finish confirmed while a mine's slow finish is out, with the research two
// seconds above a price step: it leaves when the mine's reply has come, priced as the research then
// stands, and the server takes it; both are paid, each once.
TEST(SlowPaidFinishScenario, AResearchFinishBehindASlowOneIsPricedAsItLeaves) {
    using namespace once_means_once;
    ScenarioDriver game;
    ASSERT_TRUE(game.Started());
    ASSERT_TRUE(ReachFieldReadyForTouches(game));
    ASSERT_TRUE(OpenIdleDragonsResearchList(game));
    ASSERT_TRUE(game.Tap(kResearchSlot));
    const DragonData* dragon = Own().GetDragonData(kIdleDragon);
    ASSERT_NE(dragon, nullptr);
    ASSERT_TRUE(game.WaitUntil(
        [dragon] { return Idle() && dragon->researchId == kResearch && !NetworkUnit::Get().HasPending(); },
        60));
    ASSERT_TRUE(game.StepFrames(30));
    ASSERT_TRUE(MatchServerClock(game));
    // The research set 10 s above a step of its price.
    const int64_t unitSeconds = int64_t{GameStateManager::Get().constants.researchUnlockWeight};
    const auto researchMsLeft = [dragon] { return dragon->researchEndMs - GetServerTimeMs(); };
    const int64_t edge = TenSecondsAboveAStep(game, researchMsLeft, unitSeconds);
    ASSERT_GE(edge, unitSeconds);
    const int32_t rubies = StoredRubies(game);

    AskPaidFinish(game, kProducingMine, 17000);
    if (HasFailure()) return;
    ASSERT_TRUE(WaitInRealTime(
        game, [&] { return researchMsLeft() <= (edge + 5) * 1000; }, 12));
    ASSERT_TRUE(TapDragonInRealTime(game, kIdleDragon));
    ASSERT_TRUE(WaitInRealTime(
        game, [] { return ResearchPriceShown() > 0; }, 3));
    const int64_t shown = ResearchPriceShown();
    ASSERT_EQ(shown, edge / unitSeconds + 1) << "confirmed above the step";
    const DragonSprite* sprite = DragonOnField(kIdleDragon);
    ASSERT_NE(sprite, nullptr);
    int x = 0, y = 0;
    ASSERT_TRUE(
        ObjectPanelButtonPoint(*sprite, SceneMainField::kDragonBalloonName, "Research_Unlock_Panel", x, y));
    ASSERT_TRUE(game.TapAt(x, y));
    ASSERT_TRUE(YesInRealTime(game));
    ASSERT_TRUE(BothAnswered(game, "research/unlock", [dragon] { return dragon->researchId == -1; }))
        << ::testing::PrintToString(Actions(game.Server()->Log())) << " top "
        << SceneManager::Get().GetSceneNameFromTop(0) << " " << AlertText();
    const int32_t paid = LastSentPrice(game, "research/unlock");
    EXPECT_EQ(paid, shown - 1) << "priced when it left, past the step";
    const std::vector<int32_t> mine = SentFinishPrices(game, kProducingMine);
    ASSERT_EQ(mine.size(), 1u);
    EXPECT_FALSE(SceneManager::Get().IsOnStack("CommonAlert")) << "a refusal popped up: " << AlertText();
    EXPECT_EQ(StoredRubies(game), rubies - mine[0] - paid) << "both finishes paid, each once";
    EXPECT_EQ(Own().cash, StoredRubies(game));
    EXPECT_FALSE(game.SaveShot().empty());
}

// The paid end of a mating rest confirmed while a harvest's reply is slow, with the partner's rest a
// few seconds above a price step: it leaves when the harvest's reply has come, priced as the rest
// then stands, a ruby less than the screen showed, and the server takes that price once.
TEST(SlowPaidFinishScenario, AMatingRestFinishBehindASlowReplyIsPricedAsItLeaves) {
    ScenarioDriver game;
    ASSERT_TRUE(game.Started());
    ASSERT_TRUE(ReachFieldReadyForTouches(game));
    ASSERT_TRUE(MatchServerClock(game));
    const DragonData* partner = Own().GetDragonData(kCooling);
    ASSERT_NE(partner, nullptr);
    const int64_t unitSeconds = int64_t{GameStateManager::Get().constants.matingUnlockWeight};
    const auto restMsLeft = [partner] { return partner->matingCooldownEndMs - GetServerTimeMs(); };
    // The player comes back an hour and a half later, when the sample's rubies can end the half hour
    // of rest left.
    ASSERT_TRUE(PassTime(game, 5400));
    const int64_t edge = TenSecondsAboveAStep(game, restMsLeft, unitSeconds);
    ASSERT_GE(edge, unitSeconds) << "the sample's rest is too near its end";
    const int32_t rubies = StoredRubies(game);

    // The mines are ready by now: a harvest goes out, and its reply comes 17 s late.
    game.Server()->SetFault("mode=delay&delay_ms=17000&path=field/harvest_batch");
    ASSERT_TRUE(TapFieldRecord(game, kReadyMine));
    ASSERT_TRUE(WaitInRealTime(
        game, [] { return NetworkUnit::Get().HasPending(); }, 5))
        << "the harvest did not go out";
    // Meanwhile the player opens the resting dragon's menu and its mating screen, and pages to Jade.
    ASSERT_TRUE(TapDragonInRealTime(game, kCooling));
    const DragonSprite* sprite = DragonOnField(kCooling);
    ASSERT_NE(sprite, nullptr);
    int x = 0, y = 0;
    ASSERT_TRUE(WaitInRealTime(
        game,
        [&] {
            return ObjectPanelButtonPoint(*sprite, SceneMainField::kDragonBalloonName,
                                          "MateRequestPanel_DragonPanel", x, y);
        },
        3));
    ASSERT_TRUE(game.TapAt(x, y));
    ASSERT_TRUE(WaitInRealTime(
        game, [] { return SceneManager::Get().IsSceneShown(SceneMatingRequest::kSceneName); }, 3));
    SceneMatingRequest& screen = SceneMatingRequest::Get();
    for (size_t page = 0; page < screen.myDragonNos.size() && screen.ShownOwnDragon()->number != kJade;
         ++page)
        ASSERT_TRUE(game.Tap("MyRightButton_MatingRequest"));
    ASSERT_EQ(screen.ShownOwnDragon()->number, kJade);
    ASSERT_TRUE(WaitInRealTime(
        game,
        [&] {
            return game.FindWidget("UnlockButton_MatingRequest") != nullptr &&
                   restMsLeft() <= (edge + 5) * 1000;
        },
        8));
    const int64_t shown = screen.unlockPrice;
    ASSERT_EQ(shown, edge / unitSeconds + 1) << "confirmed above the step";
    ASSERT_TRUE(NetworkUnit::Get().HasPending()) << "the harvest came before the confirmation";
    ASSERT_TRUE(game.Tap("UnlockButton_MatingRequest"));
    ASSERT_TRUE(YesInRealTime(game));
    ASSERT_TRUE(BothAnswered(game, "mating/unlock",
                             [partner] { return partner->matingCooldownEndMs <= GetServerTimeMs(); }))
        << ::testing::PrintToString(Actions(game.Server()->Log())) << " " << AlertText();
    const int32_t paid = LastSentPrice(game, "mating/unlock");
    EXPECT_EQ(paid, shown - 1) << "priced when it left, past the step";
    EXPECT_FALSE(SceneManager::Get().IsOnStack("CommonAlert")) << "a refusal popped up: " << AlertText();
    EXPECT_EQ(StoredRubies(game), rubies - paid) << "the rest's end paid once, at the price sent";
    EXPECT_EQ(Own().cash, StoredRubies(game));
    const std::unique_ptr<PropertyTree> stored = StoredOwnTown(game);
    ASSERT_NE(stored, nullptr);
    const PropertyTree* rested = Dragon(*stored, kCooling);
    ASSERT_NE(rested, nullptr);
    EXPECT_LE(rested->GetInt64("COOLTIME_MATING"), game.Server()->AdvanceClock(0)) << "the rest is over";
    EXPECT_FALSE(game.SaveShot().empty());
}

}  // namespace slow_finish
