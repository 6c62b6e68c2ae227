// The quest reward popup over the sample town, opened by name as a quest's finish dialogue opens
// it: OK pays once for two taps, quest/reward goes out on the first frame 401 ms after the first,
// the town gains what the popup showed, and the next quest of the line starts.
#include <gtest/gtest.h>

#include <string>

#include "App/Clock.h"
#include "App/PropertyTree.h"
#include "App/UserSettingsStore.h"
#include "Graphics/MotionSprite.h"
#include "Scene/GameScene/Quest/SceneQuestReward.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"
#include "UI/SceneManager.h"
#include "UI/Sprite.h"
#include "UI/UISpriteBox.h"
#include "e2e/FieldScenarioSupport.h"
#include "support/ScenarioDriver.h"

namespace {

constexpr int32_t kFirstQuest = 4001;  // pays XP, gold and energy (and a field object it does not show)
constexpr int32_t kNextQuest = 4002;

int RewardRequests(const TestServer& server, int32_t& quest) {
    int count = 0;
    for (const ServerLogEntry& entry : server.Log()) {
        if (entry.Action() != "quest/reward") continue;
        PropertyTree body;
        if (body.Parse(entry.Field("j"))) quest = body.GetInt("n");
        ++count;
    }
    return count;
}

TEST(QuestRewardScenario, OkPaysOnceAndTheNextQuestStarts) {
    ScenarioDriver game;
    ASSERT_TRUE(ReachFieldReadyForTouches(game));
    const TownObject& own = *GameStateManager::Get().GetMyTown();
    const int32_t goldBefore = own.gold, energyBefore = own.energy;
    SetUserSettingIndexed("quest", kNextQuest, "");
    SceneQuestReward& popup = SceneQuestReward::Get();
    popup.questId = kFirstQuest;
    SceneManager::Get().OpenScene(SceneQuestReward::kName);
    ASSERT_TRUE(game.WaitForScene(SceneQuestReward::kName));
    ASSERT_TRUE(game.StepFrames(20));
    for (int32_t i = 1; i <= 3; ++i) {
        const UIElement* panel = game.FindWidget("Reward" + std::to_string(i) + "Panel_QuestReward");
        ASSERT_NE(panel, nullptr);
        EXPECT_TRUE(panel->IsRender()) << "XP, gold and energy";
    }
    ASSERT_FALSE(game.SaveShot("QuestRewardScenario.Rewards").empty());
    // The shine's disc glows behind the rewards, under the quest's name, never over it; it reaches
    // out past the row of reward tiles, so more than a few spikes in their gaps show, and stays in
    // the frame above the button.
    auto* shine = dynamic_cast<UISpriteBox*>(SceneManager::FindChildByName(&popup, "shine_effect", true));
    const UIElement* name = SceneManager::FindChildByName(&popup, "quest_title", true);
    ASSERT_NE(shine, nullptr);
    ASSERT_NE(name, nullptr);
    const SpriteRect disc = shine->GetSprite().GetLayers().GetFrameBounds("kingdom_levelup_shine", 0);
    ASSERT_FALSE(disc.IsEmpty()) << "the shine's art";
    const auto scaled = [&](int32_t edge) {
        return static_cast<int32_t>(static_cast<float>(edge) * shine->spriteScale);
    };
    const int32_t anchorY = shine->GetAbsolutePosition().y + shine->spriteOffset.y;
    const int32_t discTop = anchorY + scaled(disc.top);
    const int32_t discBottom = anchorY + scaled(disc.bottom);
    EXPECT_GE(discTop, name->GetAbsolutePosition().y + name->GetSize().height);
    const UIElement* tile = game.FindWidget("Reward1Panel_QuestReward");
    const UIElement* ok = game.FindWidget("OKButton_QuestReward");
    ASSERT_NE(tile, nullptr);
    ASSERT_NE(ok, nullptr);
    EXPECT_GE(discBottom, tile->GetAbsolutePosition().y + tile->GetSize().height + 60)
        << "hidden behind the tiles";
    EXPECT_LE(discBottom, ok->GetAbsolutePosition().y + 4);

    ASSERT_TRUE(game.Tap("OKButton_QuestReward"));
    const int64_t pressed = popup.confirmTimeMs;
    ASSERT_NE(pressed, -1);
    ASSERT_TRUE(game.Tap("OKButton_QuestReward"));
    EXPECT_EQ(popup.confirmTimeMs, pressed);
    ASSERT_TRUE(game.WaitUntil([&] { return popup.rewardRequested; }, 60));
    EXPECT_GE(GetSteadyTimeMs() - pressed, SceneQuestReward::kRequestDelayMs);
    EXPECT_LT(GetSteadyTimeMs() - pressed, SceneQuestReward::kRequestDelayMs + 16);
    ASSERT_TRUE(
        game.WaitUntil([] { return !SceneManager::Get().IsSceneShown(SceneQuestReward::kName); }, 10));
    int32_t quest = -1;
    ASSERT_TRUE(game.WaitUntil([&] { return RewardRequests(*game.Server(), quest) >= 1; }, 300));
    ASSERT_TRUE(game.StepFrames(60));
    EXPECT_EQ(RewardRequests(*game.Server(), quest), 1);
    EXPECT_EQ(quest, kFirstQuest);
    EXPECT_EQ(GetUserSettingIndexed("quest", kNextQuest), "n");
    // The quest's rewards as its master row lists them, from the server's answer.
    EXPECT_EQ(own.gold, goldBefore + 500);
    EXPECT_EQ(own.energy, energyBefore + 5);
    const auto building = own.items.find(1004);
    EXPECT_TRUE(building != own.items.end() && building->second && building->second->count >= 1)
        << "the building the quest gives is in the inventory";
    ASSERT_FALSE(game.SaveShot("QuestRewardScenario.NextQuest").empty());
}

}  // namespace
