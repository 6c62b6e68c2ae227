#pragma once
// The mission battle scene over the sample bundle on a test clock: the scene registered with the
// scene manager beside plain stand-ins for the screens it opens, an own town, a dragon and an
// enemy in the fighter slots, and motion data the tests write for the fighters' sprite sets.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "App/Clock.h"
#include "App/FileUtil.h"
#include "App/LocalizedTextTable.h"
#include "App/ResourceFolders.h"
#include "App/ScreenMetrics.h"
#include "Graphics/SpriteResourceManager.h"
#include "Network/NetworkUnit.h"
#include "Scene/GameScene/Battle/BattleCombatant.h"
#include "Scene/GameScene/Battle/BattleCombatantPair.h"
#include "Scene/GameScene/Battle/SceneMissionBattle.h"
#include "Scene/GameScene/Battle/ServerMessageHandlerBattle.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "State/DragonData.h"
#include "State/SampleScreensTestSupport.h"
#include "UI/SceneManager.h"
#include "UI/UISpriteBox.h"
#include "UI/UITemplateStore.h"
#include "support/NetworkRecorder.h"

// A sprite file holding the given motions, each of `frames` empty frames; written into the test's
// Caches folder so the resource lookup finds it before the bundle.
inline std::string MotionSpriteXml(const std::vector<std::pair<std::string, int>>& motions) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Resource>\n";
    for (const auto& [motion, frames] : motions) {
        xml += "  <Motion NAME=\"" + motion + "\">\n";
        for (int i = 0; i < frames; ++i) xml += "    <Frame></Frame>\n";
        xml += "  </Motion>\n";
    }
    return xml + "</Resource>\n";
}

class BattleSceneTest : public SampleScreensTest {
protected:
    static constexpr int32_t kDragonNo = 7;
    static constexpr int32_t kEnemyId = 6001;

    void SetUp() override {
        StateTest::SetUp();
        SetTimeSource([this] { return now; });
        SetScreenSize(kDesignScreenWidth, kDesignScreenHeight);
        InitScreenMetrics();
        ASSERT_TRUE(LoadSampleScreens({}));
        RegisterNeighbourScreens();
        SceneMissionBattle::Register();
        RegisterBattleReplyHandlers();
        SceneManager::Get().Init();
        town = &AddOwnTown();
        town->gold = 1000;
        auto dragon = std::make_unique<DragonData>();
        dragon->number = kDragonNo;
        dragon->name = "Ember";
        dragon->level = 12;
        town->dragons[kDragonNo] = std::move(dragon);
        battle = &SceneMissionBattle::Get();
        ASSERT_EQ(SceneManager::Get().FindScene(SceneMissionBattle::kSceneName), battle) << "the registered scene";
        SceneMainField::Get().ClearFieldEvents();
    }

    void TearDown() override {
        ReleaseSampleScreens();
        BattleCombatantPair::Get().Clear();
        SceneMainField::Get().ClearFieldEvents();
        SpriteResourceManager::Get().Clear();
        StateTest::TearDown();
    }

    // The screens the battle opens; plain stand-ins unless a test needs the real ones.
    virtual void RegisterNeighbourScreens() {
        for (const char* name : {"MainField", "ShopCatalog", "MissionBattleSetItem", "MissionBattleResult"})
            SceneManager::RegisterScene(name, [name] { return std::make_unique<Scene>(name); });
    }

    void FillFighters(int32_t enemyId = kEnemyId) {
        BattleCombatantPair::Get().Set(BattleCombatantPair::kPlayerSlot,
                                       std::make_unique<BattleCombatant>(*town->dragons[kDragonNo]));
        BattleCombatantPair::Get().Set(BattleCombatantPair::kEnemySlot, std::make_unique<BattleCombatant>(enemyId));
    }

    // Fills both slots and opens the battle as the town field does.
    void Open(int32_t position = 0) {
        FillFighters();
        battle->missionNo = position;
        SceneManager::Get().ReplaceScene(SceneMissionBattle::kSceneName);
        SceneManager::Get().ProcessCommands();
    }

    // Gives the fighters' sprite sets motions of the given lengths (registered as whole sprites).
    void WriteMotions(const std::vector<std::pair<std::string, int>>& motions) {
        const std::string xml = MotionSpriteXml(motions);
        for (const char* set : {"western_dragon", "monster_slime", "bgeffect_basic", "bgeffect_monster", "effect_monster"}) {
            const std::string file = std::string(set) + "_battle_test.xml";
            std::ofstream(folders_.Caches() + "/" + file) << xml;
            ASSERT_TRUE(SpriteResourceManager::Get().ReloadSpriteXml(file, set)) << set;
        }
    }

    // The script of a reply: turns as (ACTION, DRAGON_ATTACK, DRAGON_HP, ENEMY_ATTACK, ENEMY_HP).
    struct Turn {
        const char* action;
        int dragonAttack, dragonHp, enemyAttack, enemyHp;
        int dropKind = 99;
    };
    static MissionBattleScript Script(int dragonFull, int enemyFull, const std::vector<Turn>& turns, int winner = 0) {
        MissionBattleScript script;
        script.dragonFullHp = dragonFull;
        script.enemyFullHp = enemyFull;
        script.winner = winner;
        for (const Turn& t : turns) {
            MissionBattleTurn turn;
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

    // Draws the battle scene's frame step at the test clock.
    void Step(int64_t ms = 16) {
        now += ms;
        battle->OnDraw({0, 0});
    }

    int64_t now = kNowMs;
    TownObject* town = nullptr;
    SceneMissionBattle* battle = nullptr;
};
