// A turn of the mission battle drawn headless over the sample bundle: the numbered background's
// tiles, the spectators, both HP panels with the trailing shadow, the damage number and the drop,
// as a committed golden frame (also saved to build/test-shots/<test>.png).
#include <gtest/gtest.h>

#include "App/GameRandom.h"
#include "Battle/BattleTestSupport.h"
#include "Graphics/GraphicFont.h"
#include "Graphics/SpriteResourceManager.h"
#include "Scene/GameScene/Battle/SceneMissionBattle.h"
#include "support/GlTestContext.h"
#include "support/GoldenImage.h"

namespace {

constexpr int kTurnShotWidth = 960, kTurnShotHeight = 640;

class MissionBattleRenderTest : public BattleSceneTest {
protected:
    void SetUp() override {
        BattleSceneTest::SetUp();
        REQUIRE_GL_CONTEXT(kTurnShotWidth, kTurnShotHeight);
        GlTestContext::PrepareScreen(kTurnShotWidth, kTurnShotHeight);
        ASSERT_EQ(LoadGameFonts(), 8);  // the level font of the HP panels, built at start-up in the game
        SeedGameRandom(7);              // the spectators and the drop's flight
        // The game loads the bundle's sprite files at start-up; the spectators are golems.
        for (const char* set : {"monster_golem", "monster_slime"})
            ASSERT_TRUE(SpriteResourceManager::Get().LoadSpriteXml(std::string(set) + "_Export.xml", set))
                << set;
    }

    void TearDown() override {
        GlTestContext::ReleaseScreen();
        BattleSceneTest::TearDown();
    }
};

TEST_F(MissionBattleRenderTest, ATurnWithItsDamageAndDrop) {
    Store().battleEnemies[kEnemyId].bg_image.clear();  // the numbered background of position 0
    Open(0);
    MissionBattleScript script;
    script.dragonFullHp = 2400;
    script.enemyFullHp = 100;
    script.winner = 0;
    MissionBattleTurn turn;
    turn.action = MissionBattleTurn::kDragonNormal;
    turn.dragonAttack = 60;
    turn.dragonHp = 2400;
    turn.enemyHp = 40;
    turn.dropKind = 5;
    turn.dropRefId = 0;
    turn.dropCount = 30;
    script.turns = {turn, turn};
    battle->SetScript(std::move(script));
    battle->hpPanelBaseY = 12.0f;
    battle->SetPhase(FightersEnter);
    Step(600);  // the panels and fighters in place
    battle->StartBattle();
    battle->impactPending = false;
    battle->ApplyTurnImpact();
    for (int i = 0; i < 6; ++i) Step();
    const RgbaImage frame =
        GlTestContext::DrawSceneStack("MissionBattleRenderTest.ATurnWithItsDamageAndDrop");
    EXPECT_TRUE(MatchesGoldenImage(frame, "battle/turn.png"));
}

}  // namespace
