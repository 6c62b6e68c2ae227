// The breeding screens drawn headless over the sample bundle, as committed golden frames (also saved
// to build/test-shots/<test>.png): the mating request screen with a buffed own dragon cooling down
// beside a partner, and the hatchery on a page whose egg still waits.
#include <gtest/gtest.h>

#include "Breeding/BreedingTestSupport.h"
#include "Scene/GameScene/Breeding/SceneMatingResult.h"
#include "State/DragonData.h"
#include "State/LairData.h"
#include "State/MatingData.h"
#include "State/TownObject.h"
#include "UI/SceneManager.h"
#include "support/GlTestContext.h"
#include "support/GoldenImage.h"

namespace {

class BreedingRenderTest : public OnScreenTest<BreedingScreensTest> {};

TEST_F(BreedingRenderTest, MatingRequest) {
    DragonData& ember = AddDragon(*town, 11, 12345);
    ember.name = "赤焰";
    ember.costume[1] = 2;
    ember.costume[7] = 1;
    ember.matingBuffs = {{1, 2}, {7, 1}};
    ember.matingCooldownEndMs = kNowMs + 3725400;
    DragonData& gale = AddDragon(*town, 12, 6789);
    gale.name = "疾风";
    gale.race = 1;
    OpenRequest(12);
    SceneManager::Get().Update();
    EXPECT_TRUE(MatchesGoldenImage(GlTestContext::DrawSceneStack("BreedingRenderTest.MatingRequest"),
                                   "breeding/mating_request.png"));
}

TEST_F(BreedingRenderTest, MatingResult) {
    AddDragon(*town, 11).name = "赤焰";
    LairData lair;
    lair.lairNo = 301;
    lair.completeTimeMs = kNowMs + 3661000;
    town->lairs[301] = lair;
    town->lairNoList = {301, 302};
    LairData ready = lair;
    ready.lairNo = 302;
    ready.race = 1;
    town->lairs[302] = ready;
    town->lairCount = 2;
    MatingData mating;
    mating.ownDragonNo = 11;
    mating.partnerAccount = 20002;
    mating.partnerDragonNo = 88;
    mating.partnerNickname = "溪流的小镇";
    mating.partnerDragonName = "溪流";
    mating.partnerDragonRace = 1;
    town->matings[301] = mating;
    hatchery->listAsked = true;
    OpenScene(SceneMatingResult::kSceneName);
    hatchery->total = 2;
    hatchery->RefreshLairList();
    SceneManager::Get().ProcessCommands();
    SceneManager::Get().Update();
    EXPECT_TRUE(MatchesGoldenImage(GlTestContext::DrawSceneStack("BreedingRenderTest.MatingResult"),
                                   "breeding/mating_result.png"));
}

}  // namespace
