// The tournament's screens drawn headless over the sample bundle, as committed golden frames (also
// saved to build/test-shots/): the list with its conditions, a dragon at research and a hatchling,
// and the reward popup of a winner with its row of boxes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "Battle/BattleTestSupport.h"
#include "Graphics/GraphicFont.h"
#include "Graphics/SpriteResourceManager.h"
#include "Scene/GameScene/Common/RewardItemList.h"
#include "Scene/GameScene/Tournament/SceneTournamentList.h"
#include "Scene/GameScene/Tournament/SceneTournamentReward.h"
#include "State/DragonData.h"
#include "State/SceneCalls.h"
#include "State/TournamentRecord.h"
#include "State/TownObject.h"
#include "UI/Scene.h"
#include "UI/SceneManager.h"
#include "UI/UISpriteBox.h"
#include "support/AllFieldViewsForTests.h"
#include "support/GlTestContext.h"
#include "support/GoldenImage.h"
#include "support/WidgetBoxes.h"

namespace {

constexpr int kTourShotWidth = 960, kTourShotHeight = 640;

// Each test starts from the battle fixture's town, extended with a tournament record and two more
// dragons, then calls Show and compares the drawn scene stack with its golden image. Changing the
// data in SetUp can therefore change the expected pictures.
class TournamentRenderTest : public BattleSceneTest {
protected:
    void SetUp() override {
        BattleSceneTest::SetUp();
        // A fatal assertion in the base SetUp returns only from that function, so without this
        // check the code below would go on with a half-built fixture.
        if (HasFatalFailure()) return;
        REQUIRE_GL_CONTEXT(kTourShotWidth, kTourShotHeight);
        GlTestContext::PrepareScreen(kTourShotWidth, kTourShotHeight);
        ASSERT_EQ(LoadGameFonts(), 8);  // the condition's price, built at start-up in the game
        RewardItemList::Create();
        // The game loads the bundle's sprite files at start-up; the popup's shine is one of them.
        ASSERT_TRUE(
            SpriteResourceManager::Get().LoadSpriteXml("kingdom_levelup_Export.xml", "kingdom_levelup"));
        town->tournament = std::make_unique<TournamentRecord>();
        TournamentRecord& record = *town->tournament;
        record.buildingNo = 7;
        record.bestDragonRace = 1;
        record.bestDragonBallId = 7002;
        record.tryGold = 800;
        // The base fixture must already hold a dragon under kDragonNo, because the entry is
        // dereferenced unchecked.
        DragonData& ember = *town->dragons[kDragonNo];
        ember.isMaster = true;
        ember.ballId = 7001;
        AddDragon(9, "疾风", 1, 6, 7003).researchId = 2;
        DragonData& hatchling = AddDragon(12, "Pip", 0, 1, 7002);
        hatchling.forcedHatchling = true;
    }

    void TearDown() override {
        // GoogleTest calls TearDown even when SetUp stopped early, so this also runs when the
        // screen was never prepared.
        GlTestContext::ReleaseScreen();
        SceneTournamentReward::Get().ClearRewards();
        BattleSceneTest::TearDown();
    }

    void RegisterNeighbourScreens() override {
        // Plain scenes stand in under these names, and Show relies on Base being one of them. The
        // factory may keep the bare pointer because string literals live for the whole program.
        for (const char* name : {"MainField", "ShopCatalog", "Base"})
            SceneManager::RegisterScene(name, [name] { return std::make_unique<Scene>(name); });
        SceneTournamentList::Register();
        SceneTournamentReward::Register(TestAllFieldViews());
    }

    DragonData& AddDragon(int32_t number, const char* name, int32_t race, int32_t level, int32_t ball) {
        auto dragon = std::make_unique<DragonData>();
        dragon->number = number;
        dragon->name = name;
        dragon->race = race;
        dragon->level = level;
        dragon->ballId = ball;
        // Taken before the move: the town becomes the owner but the object stays where it is on
        // the heap, so the reference holds until the entry is replaced or erased.
        DragonData& made = *dragon;
        town->dragons[number] = std::move(dragon);
        return made;
    }

    void Show(const char* scene) {
        SceneManager::Get().ReplaceScene("Base");
        SceneManager::Get().OpenScene(scene);
        SceneManager::Get().ProcessCommands();
        // Thirty steps of 16 move the clock on by 480, with an update after each, so the frame is
        // drawn at a fixed distance from the opening.
        for (int i = 0; i < 30; ++i) {
            now += 16;
            SceneManager::Get().Update();
        }
    }
};

TEST_F(TournamentRenderTest, TheListWithItsConditionsAndDragons) {
    Show(SceneTournamentList::kName);
    EXPECT_TRUE(MatchesGoldenImage(GlTestContext::DrawSceneStack("TournamentRenderTest.List"),
                                   "tournament/tournament_list.png"));
}

TEST_F(TournamentRenderTest, TheRewardPopupOfAWinner) {
    // The popup is filled before Show, so winner, rank and rewards are in place when it opens.
    SceneTournamentReward& popup = SceneTournamentReward::Get();
    popup.dragonNo = kDragonNo;
    popup.rank = 1;
    popup.AddReward(5, 0, 300);
    popup.AddReward(5, 1, 5);
    popup.AddReward(3, 7002, 1);
    Show(SceneTournamentReward::kName);
    EXPECT_TRUE(MatchesGoldenImage(GlTestContext::DrawSceneStack("TournamentRenderTest.Reward"),
                                   "tournament/tournament_reward.png"));
    // The winner stands large in the middle of the shine behind it, not small below its centre.
    const Scene* shown = SceneManager::Get().FindScene(SceneTournamentReward::kName);
    ASSERT_NE(shown, nullptr);
    auto* winner = dynamic_cast<UISpriteBox*>(SceneManager::FindChildByName(shown, "ani_dragon", true));
    const UIElement* shine = SceneManager::FindChildByName(shown, "ani_shine", true);
    // The cast also yields null when ani_dragon exists but is not a UISpriteBox, so both cases
    // stop here before the pointers are used.
    ASSERT_TRUE(winner != nullptr && shine != nullptr);
    const UIRect drawn = DrawnSpriteBox(*winner);
    const UIPoint centre = shine->GetAbsolutePosition();
    EXPECT_GE(drawn.height, 90) << "the winner is drawn " << drawn.height << " px tall";
    // The allowed offset grows with the sprite: one drawn 80 wide and 100 tall may have its middle
    // up to 20 px sideways and 25 px up or down from the shine's position.
    EXPECT_LE(std::abs(drawn.x + drawn.width / 2 - centre.x), drawn.width / 4);
    EXPECT_LE(std::abs(drawn.y + drawn.height / 2 - centre.y), drawn.height / 4);
}

}  // namespace
