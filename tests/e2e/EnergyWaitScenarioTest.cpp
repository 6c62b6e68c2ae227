// A player short of energy waits: three minutes away from the game bring one point back, on the
// HUD and in the server's store alike, and the point pays for what it was missing for.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "App/PropertyTree.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"
#include "UI/UIElement.h"
#include "e2e/FieldScenarioSupport.h"
#include "e2e/OnceMeansOnceTable.h"
#include "e2e/StoredTownSupport.h"
#include "support/ScenarioDriver.h"
#include "support/StoreSession.h"

namespace {
constexpr size_t kGoldSlot = 2, kEnergySlot = 4, kNextEnergySlot = 6;
constexpr int64_t kPeriodSeconds = 180;
// 魔法研究 (once_means_once::kResearchSlot) takes 1,000 gold and 2 energy.
constexpr int kResearchGold = 1000, kResearchEnergy = 2;

std::string ShownEnergy(ScenarioDriver& game) {
    const UIElement* count = game.FindWidget("energy_count");
    return count != nullptr ? count->GetText() : "";
}

class EnergyWaitScenario : public ::testing::TestWithParam<ScenarioDriver::DoubleTap> {};

// The town holds one energy point short of the research, with no timer in the store (as every town
// an older server kept): the login names the next point's time, and after three minutes in the
// background the HUD and the store show the point; the research paid with it starts once, however
// its row is tapped twice, and the store takes its price once.
TEST_P(EnergyWaitScenario, APointAWaitBringsIsShownStoredAndPaysForAResearch) {
    const StoreDataFolder kept;
    ScenarioDriver::Options options;
    options.keptFolder = kept.path;
    const int64_t account = FirstRunAccount(options);
    ASSERT_GT(account, 0);
    SetStatusSlots(kept.path + "/server", account,
                   {{kEnergySlot, kResearchEnergy - 1}, {kNextEnergySlot, -1}});
    ScenarioDriver game(options);
    ASSERT_TRUE(ReachFieldReadyForTouches(game));
    TownObject& own = *GameStateManager::Get().GetMyTown();
    EXPECT_EQ(own.GetCurrentEnergy(), kResearchEnergy - 1);
    EXPECT_EQ(ShownEnergy(game), std::to_string(kResearchEnergy - 1));
    const std::unique_ptr<PropertyTree> before = StoredOwnTown(game);
    ASSERT_NE(before, nullptr);
    const int64_t timer = before->GetInt("T", kNextEnergySlot);
    EXPECT_GT(timer, 0) << "below the cap the store names the next point's time";
    EXPECT_EQ(own.GetSecondsToNextEnergy() / 60, 2) << "the client counts towards it";

    const int resumes = CountRequests(game, "auth/resume");
    ASSERT_TRUE(game.Server()->AdvanceClockPast(timer));
    game.Suspend();
    game.StaySuspended((kPeriodSeconds + 2) * 1000);
    game.Resume();
    ASSERT_TRUE(game.WaitUntil([&] { return CountRequests(game, "auth/resume") > resumes && Idle(); }, 300));
    ASSERT_TRUE(BackToField(game));
    ASSERT_TRUE(game.StepFrames(2));
    EXPECT_EQ(own.GetCurrentEnergy(), kResearchEnergy);
    EXPECT_EQ(ShownEnergy(game), std::to_string(kResearchEnergy)) << "the point on the HUD";
    const std::unique_ptr<PropertyTree> waited = StoredOwnTown(game);
    ASSERT_NE(waited, nullptr);
    EXPECT_EQ(waited->GetInt("T", kEnergySlot), kResearchEnergy) << "the point in the store";
    EXPECT_FALSE(game.SaveShot("EnergyWaitScenario.ThePointBack").empty());

    const int started = CountRequests(game, "research/start");
    ASSERT_TRUE(once_means_once::OpenIdleDragonsResearchList(game));
    ASSERT_TRUE(TapWidgetTwice(game, once_means_once::kResearchSlot, GetParam()));
    ASSERT_TRUE(
        game.WaitUntil([&] { return CountRequests(game, "research/start") > started && Idle(); }, 300));
    ASSERT_TRUE(game.StepFrames(30));
    EXPECT_EQ(CountRequests(game, "research/start"), started + 1) << "one start for two taps";
    const std::unique_ptr<PropertyTree> after = StoredOwnTown(game);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->GetInt("T", kEnergySlot), 0) << "the point paid for the research";
    EXPECT_EQ(after->GetInt("T", kGoldSlot), waited->GetInt("T", kGoldSlot) - kResearchGold);
    // A second tap that finds the row again is told there is no energy left (the shop's question).
    EXPECT_EQ(own.GetCurrentEnergy(), 0);
    EXPECT_FALSE(game.SaveShot().empty());
}

INSTANTIATE_TEST_SUITE_P(EveryForm, EnergyWaitScenario, ::testing::ValuesIn(EveryDoubleTap()),
                         DoubleTapCaseName);
}  // namespace
