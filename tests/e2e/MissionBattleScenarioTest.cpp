// A mission battle as a player reaches it: a dragon of the sample town tapped, its mission button,
// the first enemy of the list; the battle opens, the script plays on the fixed-step clock, the
// skip, a suspension, a shop answer and the failed replies that end on the town field.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "App/PropertyTree.h"
#include "Graphics/Camera.h"
#include "Network/RequestBuilders.h"
#include "Scene/GameScene/Battle/BattleCombatant.h"
#include "Scene/GameScene/Battle/BattleCombatantPair.h"
#include "Scene/GameScene/Battle/SceneMissionBattle.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/Shop/SceneShopCatalog.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"
#include "UI/SceneManager.h"
#include "e2e/FieldScenarioSupport.h"
#include "support/TestServer.h"

namespace {

int BattleRequests(ScenarioDriver& game, const std::string& action) {
    int count = 0;
    for (const ServerLogEntry& entry : game.Server()->Log()) count += entry.Action() == action ? 1 : 0;
    return count;
}

bool LastBattleBody(ScenarioDriver& game, const std::string& action, PropertyTree& body) {
    std::string text;
    for (const ServerLogEntry& entry : game.Server()->Log())
        if (entry.Action() == action) text = entry.Field("j");
    return !text.empty() && body.Parse(text);
}

// A dragon of the sample town with its menu open (as a tap on it opens it), its mission button,
// the first enemy of the list: the battle scene comes up.
bool ReachBattle(ScenarioDriver& game) {
    if (!ReachFieldReadyForTouches(game)) return false;
    SceneMainField& field = SceneMainField::Get();
    for (const auto& [dragonNo, spriteId] : field.dragonSprites) {
        field.ShowDragonMenu(dragonNo);
        if (field.selectedDragonNo != dragonNo || !game.StepFrames(10)) continue;
        return game.Tap("MissionPanel_MainField") &&
               game.WaitUntil([&] { return game.FindWidget("slot_enemylist_0") != nullptr; }, 60) &&
               game.Tap("slot_enemylist_0") && game.WaitForScene(SceneMissionBattle::kSceneName, 120);
    }
    return false;
}

// The start-item popup's part: once the scene waits for the items, mission/start goes out without
// any; the script that comes back starts the fight.
bool StartScript(ScenarioDriver& game) {
    SceneMissionBattle& battle = SceneMissionBattle::Get();
    if (!game.WaitUntil([&] { return battle.phase == ItemChoice; }, 120)) return false;
    const BattleCombatant* dragon = BattleCombatantPair::Get().Player();
    const BattleCombatant* enemy = BattleCombatantPair::Get().Enemy();
    if (dragon == nullptr || enemy == nullptr ||
        RequestMissionStart(dragon->number, battle.missionNo, enemy->number, {}) != 1)
        return false;
    if (!game.WaitUntil([&] { return !battle.turns.empty(); }, 300)) return false;
    battle.StartBattle();
    return battle.phase == TurnPlay;
}

bool BothSlotsEmpty() {
    return BattleCombatantPair::Get().Player() == nullptr && BattleCombatantPair::Get().Enemy() == nullptr;
}

TEST(MissionBattleScenario, ATurnPlaysThenTheSkipEndsTheFight) {
    ScenarioDriver game;
    ASSERT_TRUE(ReachBattle(game));
    PropertyTree start;
    SceneMissionBattle& battle = SceneMissionBattle::Get();
    ASSERT_TRUE(StartScript(game));
    ASSERT_TRUE(LastBattleBody(game, "mission/start", start));
    EXPECT_EQ(start.GetInt("m"), 0);
    EXPECT_EQ(start.GetInt("e"), BattleCombatantPair::Get().Enemy()->number);
    const int32_t enemyFull = BattleCombatantPair::Get().Enemy()->fullHp;
    ASSERT_TRUE(game.WaitUntil([&] { return BattleCombatantPair::Get().Enemy()->hp < enemyFull; }, 300)) << "a blow lands";
    ASSERT_TRUE(game.StepFrames(6));
    EXPECT_FALSE(game.SaveShot("MissionBattleScenario.Turn").empty());

    // While suspended, frames drawn (a shot draws the stack) move nothing of the playback.
    game.Suspend();
    const int32_t turn = battle.currentTurn;
    const int32_t shown = BattleCombatantPair::Get().Enemy()->shownHp;
    const int32_t hp = BattleCombatantPair::Get().Enemy()->hp;
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(game.SaveShot("MissionBattleScenario.Suspended").empty());
    EXPECT_EQ(battle.currentTurn, turn);
    EXPECT_EQ(BattleCombatantPair::Get().Enemy()->shownHp, shown);
    EXPECT_EQ(BattleCombatantPair::Get().Enemy()->hp, hp);
    EXPECT_NE(battle.suspendedAtMs, -1);
    game.Resume();
    EXPECT_EQ(battle.suspendedAtMs, -1);

    // The skip: the fight jumps to the script's last hit points, and the finish goes out once.
    GameStateManager::Get().GetMyTown()->cash = 100;
    ASSERT_TRUE(battle.phase == TurnPlay);
    battle.MsgProc("btn_skip", kEventClick, nullptr);
    EXPECT_TRUE(battle.skipped);
    ASSERT_TRUE(game.WaitUntil([&] { return BattleRequests(game, "mission/finish") == 1; }, 600));
    PropertyTree finish;
    ASSERT_TRUE(LastBattleBody(game, "mission/finish", finish));
    EXPECT_EQ(finish.GetInt("s"), 1);
    ASSERT_TRUE(game.StepFrames(120));
    EXPECT_EQ(BattleRequests(game, "mission/finish"), 1);
    const auto& events = SceneMainField::Get().fieldEvents;
    const bool review = std::any_of(events.begin(), events.end(), [](const FieldEvent& e) { return e.kind == "review"; });
    EXPECT_EQ(review, battle.phase == EnemyDown || battle.scriptWinner == 0) << "review on a win only";
}

TEST(MissionBattleScenario, AShopAnswerLeavesWithBothSlotsEmpty) {
    ScenarioDriver game;
    ASSERT_TRUE(ReachBattle(game));
    ASSERT_TRUE(StartScript(game));
    GameStateManager::Get().GetMyTown()->cash = 0;  // the slime's skip costs cash
    SceneMissionBattle::Get().MsgProc("btn_skip", kEventClick, nullptr);
    ASSERT_TRUE(game.WaitForScene("Popup", 60));
    EXPECT_FALSE(game.SaveShot("MissionBattleScenario.SkipPrice").empty());
    ASSERT_TRUE(game.Tap("Button_Popup_0") || game.Tap("Button_Popup_OK"));
    ASSERT_TRUE(game.WaitForScene(SceneShopCatalog::kSceneName, 120));
    EXPECT_TRUE(BothSlotsEmpty());
    EXPECT_EQ(SceneShopCatalog::Get().pathWord, "/ruby/");
    EXPECT_EQ(BattleRequests(game, "mission/finish"), 0) << "no finish for a battle left for the shop";
}

TEST(MissionBattleScenario, FailedAndDamagedStartRepliesEndOnTheField) {
    const char* replies[] = {
        R"({"S": 7})",
        R"({"S": 0, "D": {}})",
        R"({"S": 0, "D": {"RESULT": {"DRAGON_FULL_HP": 0, "ENEMY_FULL_HP": 5}}})",
    };
    for (const char* reply : replies) {
        ScenarioDriver game;
        ASSERT_TRUE(ReachBattle(game)) << reply;
        ASSERT_TRUE(game.WaitUntil([] { return SceneMissionBattle::Get().phase == ItemChoice; }, 120));
        game.Server()->QueueReply("mission", "start", reply);
        const BattleCombatant* dragon = BattleCombatantPair::Get().Player();
        const BattleCombatant* enemy = BattleCombatantPair::Get().Enemy();
        ASSERT_EQ(RequestMissionStart(dragon->number, 0, enemy->number, {}), 1);
        // The field comes back (under the status popup the dispatcher may show).
        ASSERT_TRUE(game.WaitUntil([] {
            const SceneManager& scenes = SceneManager::Get();
            return scenes.IsOnStack(SceneMainField::kSceneName) && !scenes.IsOnStack(SceneMissionBattle::kSceneName);
        }, 300)) << reply << " top " << SceneManager::Get().GetSceneNameFromTop(0);
        EXPECT_TRUE(BothSlotsEmpty()) << reply;
        EXPECT_FALSE(game.SaveShot("MissionBattleScenario.FailedStart").empty());
    }
}

}  // namespace
