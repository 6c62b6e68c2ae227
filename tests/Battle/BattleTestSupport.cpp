/*
 * Builds the state in which the mission battle tests run: a controllable clock, the sample
 * screens, registered scenes and reply handlers, a town with one dragon, and two fighters in the
 * shared pair. SetUp has to run first because the other helpers use the town and battle pointers
 * it fills. Open queues the change to the battle scene and then processes the queue, after which
 * Step moves the clock and draws. Fighter slots, field events and sprites live in singletons, so
 * TearDown empties them before the next test.
 */
#include "Battle/BattleTestSupport.h"

#include <fstream>
#include <memory>

#include "App/Clock.h"
#include "App/ScreenMetrics.h"
#include "Graphics/GraphicsPreload.h"
#include "Graphics/SpriteResourceManager.h"
#include "Scene/GameScene/Battle/BattleCombatant.h"
#include "Scene/GameScene/Battle/BattleCombatantPair.h"
#include "Scene/GameScene/Battle/SceneMissionBattle.h"
#include "Scene/GameScene/Battle/ServerMessageHandlerBattle.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "State/DragonData.h"
#include "State/TownObject.h"
#include "UI/Scene.h"
#include "UI/SceneManager.h"
#include "support/AllFieldViewsForTests.h"
#include "support/GlTestContext.h"

// An entry {"x", 2} becomes one Motion element named x with two empty Frame elements, and a count
// of 0 gives a Motion without frames. Names go into the attribute unescaped, so they must not hold
// quotes or other XML special characters.
std::string MotionSpriteXml(const std::vector<std::pair<std::string, int>>& motions) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Resource>\n";
    for (const auto& [motion, frames] : motions) {
        xml += "  <Motion NAME=\"" + motion + "\">\n";
        for (int i = 0; i < frames; ++i) xml += "    <Frame></Frame>\n";
        xml += "  </Motion>\n";
    }
    return xml + "</Resource>\n";
}

void BattleSceneTest::SetUp() {
    StateTest::SetUp();
    // The lambda reads the member at the time of the call, so a test moves time for the code under
    // test just by changing now.
    SetTimeSource([this] { return now; });
    // The fighters' and backgrounds' sprite files are registered by name at start-up and the UI
    // sheet (the minimap's dots) is loaded then, which needs their pictures, so a context; without
    // one the battle looks for its sprites as part files instead.
    const bool drawable = GlTestContext::Ensure(kDesignScreenWidth, kDesignScreenHeight);
    SetScreenSize(kDesignScreenWidth, kDesignScreenHeight);
    InitScreenMetrics();
    ASSERT_TRUE(LoadSampleScreens({}));
    if (drawable) {
        ASSERT_GT(PreloadStartupImages(), 0);
        ASSERT_GT(LoadSpriteAnimations(), 0);
    }
    RegisterNeighbourScreens();
    SceneMissionBattle::Register(TestAllFieldViews());
    RegisterBattleReplyHandlers(TestAllFieldViews());
    SceneManager::Get().Init();
    town = &AddOwnTown();
    town->gold = 1000;
    auto dragon = std::make_unique<DragonData>();
    dragon->number = kDragonNo;
    dragon->name = "赤焰";
    dragon->level = 12;
    town->dragons[kDragonNo] = std::move(dragon);
    battle = &SceneMissionBattle::Get();
    // Tests set fields through this pointer while the manager opens the scene by name, so both
    // must be the same object or the tests would prepare a battle that is not shown.
    ASSERT_EQ(SceneManager::Get().FindScene(SceneMissionBattle::kSceneName), battle)
        << "the registered scene";
    // The queue belongs to the field scene's singleton, so events from set-up are dropped before a
    // test counts its own.
    SceneMainField::Get().EventQueue().Clear();
}

void BattleSceneTest::TearDown() {
    ReleaseSampleScreens();
    BattleCombatantPair::Get().Clear();
    SceneMainField::Get().EventQueue().Clear();
    SpriteResourceManager::Get().Clear();
    StateTest::TearDown();
}

void BattleSceneTest::RegisterNeighbourScreens() {
    // Capturing the pointer by value is enough for a factory that runs later, because the names
    // are string literals and live as long as the program.
    for (const char* name : {"MainField", "ShopCatalog", "MissionBattleSetItem", "MissionBattleResult"})
        SceneManager::RegisterScene(name, [name] { return std::make_unique<Scene>(name); });
}

// The player's fighter is built from the town's dragon record, so dragon kDragonNo has to exist in
// the town. The enemy needs nothing but its id.
void BattleSceneTest::FillFighters(int32_t enemyId) {
    BattleCombatantPair::Get().Set(BattleCombatantPair::kPlayerSlot,
                                   std::make_unique<BattleCombatant>(*town->dragons[kDragonNo]));
    BattleCombatantPair::Get().Set(BattleCombatantPair::kEnemySlot,
                                   std::make_unique<BattleCombatant>(enemyId));
}

void BattleSceneTest::Open(int32_t position) {
    FillFighters();
    battle->missionNo = position;
    // ReplaceScene is a queued command, and ProcessCommands carries it out. The fighters and the
    // mission number are therefore in place before the battle opens.
    SceneManager::Get().ReplaceScene(SceneMissionBattle::kSceneName);
    SceneManager::Get().ProcessCommands();
}

void BattleSceneTest::WriteMotions(const std::vector<std::pair<std::string, int>>& motions) {
    const std::string xml = MotionSpriteXml(motions);
    for (const char* set :
         {"western_dragon", "monster_slime", "bgeffect_basic", "bgeffect_monster", "effect_monster"}) {
        const std::string file = std::string(set) + "_battle_test.xml";
        // The temporary stream closes at the end of this statement, so the file is complete on
        // disk before the reload below reads it.
        std::ofstream(folders_.Caches() + "/" + file) << xml;
        ASSERT_TRUE(SpriteResourceManager::Get().ReloadSpriteXml(file, set)) << set;
    }
}

MissionBattleScript BattleSceneTest::Script(int dragonFull, int enemyFull, const std::vector<Turn>& turns,
                                            int winner) {
    MissionBattleScript script;
    script.dragonFullHp = dragonFull;
    script.enemyFullHp = enemyFull;
    script.winner = winner;
    for (const Turn& t : turns) {
        MissionBattleTurn turn;
        // One action name is split into two fields: "DRAGON_BREATH_2" gives the code kDragonBreath
        // and the digit 2.
        turn.action = MissionBattleTurn::ActionCode(t.action);
        turn.actionDigit = MissionBattleTurn::ActionDigit(t.action);
        turn.dragonAttack = t.dragonAttack;
        turn.dragonHp = t.dragonHp;
        turn.enemyAttack = t.enemyAttack;
        turn.enemyHp = t.enemyHp;
        turn.dropKind = t.dropKind;
        script.turns.push_back(turn);
    }
    return script;
}

// A single call is a single frame however large ms is, so Step(600) jumps over 600 ms rather than
// playing the frames between.
void BattleSceneTest::Step(int64_t ms) {
    now += ms;
    battle->OnDraw({0, 0});
}
