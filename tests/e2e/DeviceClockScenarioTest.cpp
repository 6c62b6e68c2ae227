// The town stays drawn, animating and timed as the server keeps it whatever the player does to the
// device's clock: every animation measures its time on the steady clock, so a clock set back an
// hour or a day leaves no building or dragon waiting for the clock to pass its old reading, and a
// clock set forward runs no animation past its frames; and the game clock counts on from the
// server's last time, so every timer, balloon and price stays what the server holds. A sleep of the
// computer moves every timer as far as it moves the server's.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>

#include "App/Clock.h"
#include "App/PropertyTree.h"
#include "Network/NetworkUnit.h"
#include "Network/ProtocolId.h"
#include "Scene/GameScene/Field/DragonSprite.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/Field/SpritedObject.h"
#include "Scene/GameScene/FieldHud/FieldHud.h"
#include "State/DragonData.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"
#include "UI/SceneManager.h"
#include "UI/Sprite.h"
#include "e2e/FieldScenarioSupport.h"
#include "e2e/OnceMeansOnceFieldLogins.h"
#include "e2e/OnceMeansOnceTable.h"
#include "support/ScenarioDriver.h"
#include "support/StoreSession.h"

namespace {

// Buildings and a dragon of the sample town that stand in view at the start, each an animated
// picture.
struct Animated {
    const char* what;
    int32_t record;  // the field object's record number, or -1 for a dragon
    int32_t dragon;  // the dragon's number, or -1
};
constexpr Animated kAnimated[] = {{"gold mine", 5, -1}, {"hatchery", 1, -1}, {"idle dragon", -1, 13}};

SpritedObject* FindAnimated(SceneMainField& field, const Animated& shown) {
    for (const uint32_t id : field.Objects().GetDrawOrder()) {
        auto* object = dynamic_cast<SpritedObject*>(field.Objects().GetObjectById(id));
        if (object == nullptr) continue;
        const auto* dragon = dynamic_cast<const DragonSprite*>(object);
        if (shown.dragon != -1
                ? dragon != nullptr && dragon->dragonNo == shown.dragon
                : dragon == nullptr && object->record != nullptr && object->record->number == shown.record)
            return object;
    }
    return nullptr;
}

// How many pixels of the field's view change when the object's pictures are not drawn.
int PixelsDrawn(ScenarioDriver& game, RanchOnTileObjectInstance& object) {
    const RgbaImage whole = game.DrawnFrame();
    for (Drawable* image : {object.mainImage.get(), object.landImage.get()})
        if (image != nullptr) image->SetRender(false);
    const RgbaImage without = game.DrawnFrame();
    for (Drawable* image : {object.mainImage.get(), object.landImage.get()})
        if (image != nullptr) image->SetRender(true);
    if (whole.width != without.width || whole.height != without.height) return 0;
    int count = 0;
    for (int y = 0; y < whole.height; ++y) {
        const uint8_t* p = whole.Row(y);
        const uint8_t* q = without.Row(y);
        for (int x = 0; x < whole.width * 4; x += 4)
            count +=
                std::abs(p[x] - q[x]) + std::abs(p[x + 1] - q[x + 1]) + std::abs(p[x + 2] - q[x + 2]) >= 12;
    }
    return count;
}

}  // namespace

TEST(DeviceClockScenario, TheTownStaysDrawnAndAnimatingWhenTheDeviceClockMoves) {
    constexpr int64_t kHourMs = int64_t{3600} * 1000;
    ScenarioDriver game;
    ASSERT_TRUE(ReachFieldReadyForTouches(game));
    ASSERT_TRUE(game.StepFrames(20));
    SceneMainField& field = *GetSceneMainField();
    for (const Animated& shown : kAnimated) {
        SpritedObject* object = FindAnimated(field, shown);
        ASSERT_NE(object, nullptr) << shown.what;
        ASSERT_NE(object->GetSprite(), nullptr) << shown.what;
        ASSERT_GT(PixelsDrawn(game, *object), 100) << shown.what << " shows before the clock moves";
    }
    const struct {
        const char* label;
        int64_t stepMs;
        const char* shot;
    } steps[] = {{"an hour back", -kHourMs, "HourBack"},
                 {"a day back", -24 * kHourMs, "DayBack"},
                 {"a day forward", 24 * kHourMs, "DayForward"}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.label);
        MoveDeviceClock(step.stepMs);
        ASSERT_TRUE(game.StepFrames(2));
        // Over two seconds every picture passes through several frames of its motion, and none
        // outside it.
        std::set<int> frames[std::size(kAnimated)];
        int outside[std::size(kAnimated)] = {};
        for (int i = 0; i < 120; ++i) {
            ASSERT_TRUE(game.StepFrames(1));
            for (size_t k = 0; k < std::size(kAnimated); ++k) {
                const SpritedObject* object = FindAnimated(field, kAnimated[k]);
                ASSERT_NE(object, nullptr) << kAnimated[k].what;
                const Sprite& sprite = *object->GetSprite();
                const int frame = static_cast<int>(sprite.GetFrame());
                frames[k].insert(frame);
                outside[k] += frame < 0 || frame >= sprite.GetCurrentMotion().frameCount ? 1 : 0;
            }
        }
        for (size_t k = 0; k < std::size(kAnimated); ++k) {
            SCOPED_TRACE(kAnimated[k].what);
            SpritedObject* object = FindAnimated(field, kAnimated[k]);
            ASSERT_NE(object, nullptr);
            EXPECT_GE(frames[k].size(), 3u) << "it animates";
            EXPECT_EQ(outside[k], 0) << "frames outside its motion, the lowest " << *frames[k].begin();
            EXPECT_GT(PixelsDrawn(game, *object), 100) << "it shows on the field";
        }
        EXPECT_FALSE(game.SaveShot(std::string("DeviceClockScenario.") + step.shot).empty());
    }
}

namespace {

constexpr int64_t kHourMs = int64_t{3600} * 1000;
constexpr int32_t kClockReadyMine = 4;  // a gold mine of the sample town whose production is done
constexpr int32_t kWaitingMine = 5;     // one still producing for ten minutes after the login
constexpr int64_t kMineSeconds = 600;

// The server's now and when it holds the mine's production started.
struct ServerMine {
    int64_t nowSeconds = 0;
    int64_t startedSeconds = 0;
    bool Ready() const { return startedSeconds + kMineSeconds <= nowSeconds; }
    // What the server charges to finish it with `later` seconds more on its clock: one ruby for
    // every started minute left (the sample's weight).
    int64_t FinishPrice(int64_t later = 0) const {
        return (startedSeconds + kMineSeconds - nowSeconds - later - 1) / 60 + 1;
    }
};

bool ReadServerMine(ScenarioDriver& game, int32_t recordNo, ServerMine& mine) {
    const std::unique_ptr<PropertyTree> stored = StoredOwnTown(game);
    const PropertyTree* row = stored ? FieldObject(*stored, recordNo) : nullptr;
    if (row == nullptr) return false;
    mine.startedSeconds = row->GetInt64("LAST_HARVEST");
    mine.nowSeconds = game.Server()->AdvanceClock(0);
    return mine.nowSeconds > 0;
}

bool ShowsHarvest(int32_t recordNo) {
    const RanchOnTileObjectInstance* object = GetSceneMainField()->Objects().FindObjectByRecordNo(recordNo);
    return object != nullptr && object->HasChildElement("Harvest");
}

bool HudShown(const SceneMainField& field) {
    return field.Selection().Mode() == kFieldNormal && field.Hud().IsSubPanelShown(EUGMain) &&
           !field.Hud().IsSubPanelShown(EUGScreenShot);
}

// The finish price the producing mine's balloon offers, opened as a player opens it; -1 when it
// offers none.
int64_t ShownFinishPrice(ScenarioDriver& game, SceneMainField& field) {
    if (!ShowBalloonButton(game, kWaitingMine, "ObjectBalloon", "HarvestUnlock_UtilityUI")) return -1;
    const RanchOnTileObjectInstance* mine = field.Objects().FindObjectByRecordNo(kWaitingMine);
    const UIElement* balloon = mine ? mine->GetChildElement("ObjectBalloon") : nullptr;
    const UIElement* button =
        balloon ? SceneManager::FindChildByName(balloon, "HarvestUnlock_UtilityUI", true) : nullptr;
    const UIElement* price = button ? SceneManager::FindChildByName(button, "txt_amount", true) : nullptr;
    const int64_t shown = price != nullptr && !price->GetText().empty() ? std::stoll(price->GetText()) : -1;
    field.RefreshObjectBalloons();
    return shown;
}

}  // namespace

// The device's clock set a day forward, an hour back and back to right while the player is on the
// town field, as a phone's network time corrects it: the game clock moves only by the time that
// passed, the balloons offer what the server holds ready and nothing it does not, the paid finish
// asks what the server charges, the harvest the screen offers is taken, and the HUD stays.
TEST(DeviceClockScenario, TimersStayWithTheServerWhenTheDeviceClockMoves) {
    ScenarioDriver game;
    ASSERT_TRUE(ReachFieldReadyForTouches(game));
    SceneMainField& field = *GetSceneMainField();
    ASSERT_TRUE(game.Drag(480, 300, 440, 320, 4));  // the player is looking around the town
    const struct {
        const char* label;
        int64_t stepMs;
    } steps[] = {
        {"a day forward", 24 * kHourMs}, {"an hour back", -kHourMs}, {"back to right", -23 * kHourMs}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.label);
        ASSERT_TRUE(game.WaitUntilSettled());
        // How far the game clock stands from the server's: the fixed-step clock runs at its own
        // pace, a few seconds a minute off the server's.
        const int64_t lead = GetServerTimeSeconds() - game.Server()->AdvanceClock(0);
        const int64_t gameBefore = GetServerTimeMs();
        const int64_t steadyBefore = GetSteadyTimeMs();
        MoveDeviceClock(step.stepMs);
        ASSERT_TRUE(game.StepFrames(2));
        const int64_t passed = GetSteadyTimeMs() - steadyBefore;
        EXPECT_LT(passed, 1000) << "the step is no time on screen";
        EXPECT_EQ(GetServerTimeMs() - gameBefore, passed) << "the game clock moved by the time that passed";
        EXPECT_TRUE(HudShown(field)) << "the step is no idle time";

        ServerMine ready;
        ServerMine waiting;
        ASSERT_TRUE(ReadServerMine(game, kClockReadyMine, ready));
        ASSERT_TRUE(ReadServerMine(game, kWaitingMine, waiting));
        ASSERT_TRUE(ready.Ready());
        ASSERT_FALSE(waiting.Ready());
        EXPECT_TRUE(ShowsHarvest(kClockReadyMine)) << "the ready mine keeps its balloon";
        EXPECT_FALSE(ShowsHarvest(kWaitingMine)) << "the producing mine offers no harvest";
        const int64_t price = ShownFinishPrice(game, field);
        ServerMine charged;
        ASSERT_TRUE(ReadServerMine(game, kWaitingMine, charged));
        // The game clock stands `lead` seconds from the server's, give or take the seconds the
        // two clocks are read apart.
        EXPECT_GE(price, charged.FinishPrice(lead + 3));
        EXPECT_LE(price, charged.FinishPrice(lead - 3))
            << "offered " << price << " rubies, the server charges " << charged.FinishPrice(lead);
        EXPECT_LE(std::abs(GetServerTimeSeconds() - charged.nowSeconds - lead), 3)
            << "the game clock keeps pace";

        // A pan, and the HUD stays while the player looks around.
        ASSERT_TRUE(game.Drag(480, 300, 440, 320, 4));
        ASSERT_TRUE(game.StepFrames(100));
        EXPECT_TRUE(HudShown(field)) << "the HUD stays through a pan";
    }
    EXPECT_FALSE(game.SaveShot().empty());

    // The harvest the screen offers is one the server takes: the store's mine starts again.
    ServerMine before;
    ASSERT_TRUE(ReadServerMine(game, kClockReadyMine, before));
    const int goldBefore = Gold(*StoredOwnTown(game));
    ASSERT_TRUE(TapFieldRecord(game, kClockReadyMine));
    ASSERT_TRUE(
        game.WaitUntil([&] { return CountRequests(game, "field/harvest_batch") > 0 && Idle(); }, 300));
    ASSERT_TRUE(game.StepFrames(5));
    ServerMine after;
    ASSERT_TRUE(ReadServerMine(game, kClockReadyMine, after));
    EXPECT_GE(after.startedSeconds, before.nowSeconds - 5) << "the server took the harvest";
    EXPECT_GT(Gold(*StoredOwnTown(game)), goldBefore);
    EXPECT_EQ(SceneManager::Get().GetSceneNameFromTop(0), SceneMainField::kSceneName) << "no refusal shown";
    EXPECT_FALSE(ShowsHarvest(kClockReadyMine));
}

namespace {

// The store's end of the dragon's research (seconds), -1 when the store holds none.
int64_t StoredResearchEnd(ScenarioDriver& game, int32_t dragonNo) {
    const std::unique_ptr<PropertyTree> stored = StoredOwnTown(game);
    if (stored == nullptr) return -1;
    for (int i = 0; i < stored->GetArraySize("RESEARCHES"); ++i) {
        const PropertyTree* row = stored->GetObject("RESEARCHES", i);
        if (row != nullptr && row->GetInt("DRAGON_NO") == dragonNo) return row->GetInt64("END_DATE");
    }
    return -1;
}

}  // namespace

// The computer sleeps with the town open and a research on screen (a laptop's lid closed; no window
// event comes): the monotonic clock stands while boot time, the device's date and the server's clock
// move on. The game clock comes out of it where the server's is, the balloon's cash finish offers
// what the server charges for the time left, and the finish goes out signed with the server's time
// and is taken at that price, once for however it is tapped twice: the store ends the research and
// keeps the rubies the screen shows.
class DeviceClockScenarioEveryTap : public ::testing::TestWithParam<ScenarioDriver::DoubleTap> {};

TEST_P(DeviceClockScenarioEveryTap, ATimerOnScreenThroughASleepIsFinishedAtTheServersPrice) {
    using namespace once_means_once;
    constexpr int64_t kSleepSeconds = 45 * 60;  // the sample's longest timer is the research's hour
    ScenarioDriver game;
    ASSERT_TRUE(ReachFieldReadyForTouches(game));
    ASSERT_TRUE(OpenIdleDragonsResearchList(game));
    ASSERT_TRUE(game.Tap(kResearchSlot));
    const auto researching = [] {
        const DragonData* dragon = Own().GetDragonData(kIdleDragon);
        return dragon != nullptr ? dragon->researchId : -2;
    };
    ASSERT_TRUE(game.WaitUntil(
        [&] {
            return Idle() && researching() == kResearch &&
                   !NetworkUnit::Get().IsUnanswered(ProtocolId::ResearchStart);
        },
        300));
    const int64_t end = StoredResearchEnd(game, kIdleDragon);
    ASSERT_GT(end, 0);
    ASSERT_TRUE(TapDragon(game, kIdleDragon));
    ASSERT_TRUE(game.WaitUntil([] { return ResearchPriceShown() > 0; }, 30));
    const int64_t unit = GameStateManager::Get().constants.researchUnlockWeight;
    ASSERT_GT(unit, 0);
    // What the server charges with `left` seconds to go: one ruby for every started unit.
    const auto serverPrice = [unit](int64_t left) { return (left - 1) / unit + 1; };
    // How far the game clock stands from the server's: the fixed-step clock runs at its own pace.
    const int64_t lead = GetServerTimeSeconds() - game.Server()->AdvanceClock(0);
    const int64_t priceBefore = ResearchPriceShown();
    // The balloon's two figures stand each beside its mark: the hearts and the town's experience.
    const DragonSprite* researcher = DragonOnField(kIdleDragon);
    const UIElement* balloon =
        researcher != nullptr ? researcher->GetChildElement(SceneMainField::kDragonBalloonName) : nullptr;
    ASSERT_NE(balloon, nullptr);
    for (const auto& [mark, figure] : {std::pair{"research_heart_icon", "research_heart_count"},
                                       std::pair{"research_exp_icon", "research_exp_count"}}) {
        const UIElement* icon = SceneManager::FindChildByName(balloon, mark, true);
        const UIElement* count = SceneManager::FindChildByName(balloon, figure, true);
        ASSERT_TRUE(icon != nullptr && count != nullptr) << mark;
        EXPECT_TRUE(icon->IsRender() && count->IsRender()) << mark;
        EXPECT_FALSE(count->GetText().empty()) << figure;
        EXPECT_EQ(icon->GetAbsolutePosition().x + icon->GetSize().width + 4, count->GetAbsolutePosition().x)
            << mark << " just left of its figure";
    }

    // The lid closes for 45 minutes and opens again.
    const int64_t dateBefore = GetTimeMs();
    game.Server()->AdvanceClock(kSleepSeconds);
    PassSleep(kSleepSeconds * kMsPerSecond);
    ASSERT_TRUE(game.StepFrames(2));
    const int64_t serverNow = game.Server()->AdvanceClock(0);
    EXPECT_GE(GetTimeMs() - dateBefore, kSleepSeconds * kMsPerSecond) << "the device's date moved on";
    EXPECT_LE(std::abs(GetServerTimeSeconds() - serverNow - lead), 3)
        << "the game clock kept the server's pace";
    ASSERT_GT(end - serverNow, 60) << "the research still runs";
    ASSERT_TRUE(game.WaitUntil([] { return ResearchPriceShown() > 0; }, 30));
    const int64_t shown = ResearchPriceShown();
    EXPECT_FALSE(game.SaveShot("DeviceClockScenario.ATimerOnScreenAfterASleep").empty());
    EXPECT_LT(shown, priceBefore) << "the sleep's time is off the price";
    EXPECT_GE(shown, serverPrice(end - serverNow + lead + 3));
    EXPECT_LE(shown, serverPrice(end - serverNow + lead - 3))
        << "offered " << shown << " rubies, the server charges " << serverPrice(end - serverNow);

    // The finish is paid: double-tapped, its question answered, once.
    const int64_t cash = Own().cash;
    ASSERT_TRUE(ResearchFinishTappedTwice(game, GetParam()));
    ASSERT_TRUE(game.WaitUntil([&] { return Idle() && researching() == -1; }, 300))
        << "the server took the finish";
    std::vector<ServerLogEntry> sent;
    for (const ServerLogEntry& entry : game.Server()->Log())
        if (entry.Action() == "research/unlock") sent.push_back(entry);
    ASSERT_EQ(sent.size(), 1u);
    const int64_t signedAt = std::stoll(sent[0].Field("t"));
    EXPECT_LE(std::abs(signedAt - game.Server()->AdvanceClock(0) - lead), 5)
        << "signed with the server's time, not the time before the sleep";
    EXPECT_EQ(StoredResearchEnd(game, kIdleDragon), -1) << "the store ended the research";
    EXPECT_EQ(Own().cash, cash - shown) << "the price shown was taken";
    ExpectStoreHoldsWhatTheScreenShows(game, {});
    ASSERT_TRUE(game.StepFrames(10));
    EXPECT_EQ(SceneManager::Get().GetSceneNameFromTop(0), SceneMainField::kSceneName) << "no refusal shown";
    EXPECT_FALSE(game.SaveShot().empty());
}

INSTANTIATE_TEST_SUITE_P(Forms, DeviceClockScenarioEveryTap, ::testing::ValuesIn(EveryDoubleTap()),
                         DoubleTapCaseName);
