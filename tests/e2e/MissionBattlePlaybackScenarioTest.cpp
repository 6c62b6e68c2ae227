// The playback of a mission battle reached from the town field and the start-item popup: a turn
// plays on the fixed-step clock, a suspension moves nothing, the skip, a shop answer, and the
// failed replies that end on the town field.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "App/PropertyTree.h"
#include "Graphics/Camera.h"
#include "Scene/GameScene/Battle/BattleCombatant.h"
#include "Scene/GameScene/Battle/BattleCombatantPair.h"
#include "Scene/GameScene/Battle/BattleDamageText.h"
#include "Scene/GameScene/Battle/SceneMissionBattle.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/Shop/SceneShopCatalog.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"
#include "UI/SceneManager.h"
#include "UI/UIStatic.h"
#include "e2e/FieldScenarioSupport.h"
#include "e2e/MissionBattleScenarioSupport.h"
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

// The battle with its script playing: the start-item popup's start tapped without items, the
// script's reply taken and the fight title run until the turns play and the popup has gone.
bool ReachPlayback(ScenarioDriver& game) {
    if (!ReachFieldReadyForTouches(game) || !OpenStartItems(game) || !game.Tap("btn_start")) return false;
    return game.WaitUntil([] { return SceneMissionBattle::Get().phase == TurnPlay; }, 600) &&
           game.WaitForScene(SceneMissionBattle::kSceneName, 120);
}

// The battle waiting for its start items, for a test that answers mission/start itself.
bool ReachItemChoice(ScenarioDriver& game) {
    return ReachFieldReadyForTouches(game) && OpenStartItems(game) &&
           SceneMissionBattle::Get().phase == ItemChoice;
}

// An enemy card's costs by their marks: "! 3 c 1" -> {"!": 3, "c": 1}.
std::map<std::string, int> CardCosts(const std::string& text) {
    std::map<std::string, int> costs;
    std::istringstream in(text);
    std::string mark;
    int amount = 0;
    while (in >> mark >> amount) costs[mark] = amount;
    return costs;
}

bool BothSlotsEmpty() {
    return BattleCombatantPair::Get().Player() == nullptr && BattleCombatantPair::Get().Enemy() == nullptr;
}

TEST(MissionBattlePlaybackScenario, ATurnPlaysThenTheSkipEndsTheFight) {
    ScenarioDriver game;
    ASSERT_TRUE(ReachPlayback(game));
    PropertyTree start;
    SceneMissionBattle& battle = SceneMissionBattle::Get();
    ASSERT_TRUE(LastBattleBody(game, "mission/start", start));
    EXPECT_EQ(start.GetInt("m"), 0);
    EXPECT_EQ(start.GetInt("e"), BattleCombatantPair::Get().Enemy()->number);
    const int32_t enemyFull = BattleCombatantPair::Get().Enemy()->fullHp;
    ASSERT_TRUE(game.WaitUntil([&] { return BattleCombatantPair::Get().Enemy()->hp < enemyFull; }, 300))
        << "a blow lands";
    ASSERT_TRUE(game.StepFrames(6));
    EXPECT_FALSE(game.SaveShot("MissionBattlePlaybackScenario.Turn").empty());

    // Ten seconds in the background move nothing of the playback: frames drawn meanwhile (a shot
    // draws the stack) change nothing, and after the resume the blow's damage numbers (585 ms in
    // all, a hold of 400 ms) stand in the same step and the script goes on from the same turn.
    std::vector<std::pair<std::string, int32_t>> damageNumbers;
    for (const auto& [name, text] : battle.damageTexts) damageNumbers.emplace_back(name, text->GetState());
    ASSERT_FALSE(damageNumbers.empty()) << "the blow's damage number is up";
    game.Suspend();
    const int32_t turn = battle.currentTurn;
    const int32_t shown = BattleCombatantPair::Get().Enemy()->shownHp;
    const int32_t hp = BattleCombatantPair::Get().Enemy()->hp;
    EXPECT_NE(battle.suspendedAtMs, -1);
    game.StaySuspended(10000);
    EXPECT_FALSE(game.SaveShot("MissionBattlePlaybackScenario.Suspended").empty());
    EXPECT_EQ(battle.currentTurn, turn);
    EXPECT_EQ(BattleCombatantPair::Get().Enemy()->shownHp, shown);
    EXPECT_EQ(BattleCombatantPair::Get().Enemy()->hp, hp);
    game.Resume();
    EXPECT_EQ(battle.suspendedAtMs, -1);
    ASSERT_TRUE(game.StepFrames(2));
    EXPECT_EQ(battle.currentTurn, turn);
    EXPECT_EQ(battle.phase, TurnPlay);
    for (const auto& [name, state] : damageNumbers) {
        const auto text = battle.damageTexts.find(name);
        ASSERT_NE(text, battle.damageTexts.end()) << name;
        EXPECT_EQ(text->second->GetState(), state) << name;
    }

    // The skip: the fight jumps to the script's last hit points, and the finish goes out once.
    GameStateManager::Get().GetMyTown()->cash = 100;
    ASSERT_TRUE(battle.phase == TurnPlay);
    ASSERT_TRUE(game.Tap("btn_skip"));
    EXPECT_TRUE(battle.skipped);
    ASSERT_TRUE(game.WaitUntil([&] { return BattleRequests(game, "mission/finish") == 1; }, 600));
    PropertyTree finish;
    ASSERT_TRUE(LastBattleBody(game, "mission/finish", finish));
    EXPECT_EQ(finish.GetInt("s"), 1);
    ASSERT_TRUE(game.StepFrames(120));
    EXPECT_EQ(BattleRequests(game, "mission/finish"), 1);
    const auto& events = SceneMainField::Get().EventQueue().Events();
    const bool review =
        std::any_of(events.begin(), events.end(), [](const FieldEvent& e) { return e.kind == "review"; });
    EXPECT_EQ(review, battle.phase == EnemyDown || battle.scriptWinner == 0) << "review on a win only";
}

TEST(MissionBattlePlaybackScenario, AShopAnswerLeavesWithBothSlotsEmpty) {
    ScenarioDriver game;
    ASSERT_TRUE(ReachPlayback(game));
    GameStateManager::Get().GetMyTown()->cash = 0;  // the slime's skip costs cash
    ASSERT_TRUE(game.Tap("btn_skip"));
    ASSERT_TRUE(game.WaitForScene("Popup", 60));
    EXPECT_FALSE(game.SaveShot("MissionBattlePlaybackScenario.SkipPrice").empty());
    ASSERT_TRUE(game.Tap("Button_Popup_0"));
    ASSERT_TRUE(game.WaitForScene(SceneShopCatalog::kSceneName, 120));
    EXPECT_TRUE(BothSlotsEmpty());
    EXPECT_EQ(SceneShopCatalog::Get().pathWord, "/ruby/");
    EXPECT_EQ(BattleRequests(game, "mission/finish"), 0) << "no finish for a battle left for the shop";
}

// 生命药水 (the start items' fourth tile, 1004) bought against 暗影龙: the fourth blow, which fells
// the dragon without it, brings it back to its full HP on the screen, and the dragon falls only at
// the eighth turn, where the script is played again. The start is tapped twice, in each form; the store
// takes the fight's price and the potion's 2 energy once, and the fight's price is every cost its card
// showed before the tap (the ruby too, not only the energy).
class MissionBattlePlaybackScenarioEveryTap : public ::testing::TestWithParam<ScenarioDriver::DoubleTap> {};

TEST_P(MissionBattlePlaybackScenarioEveryTap, ThePotionBringsTheDragonBackOnceAgainstTheShadowDragon) {
    constexpr int kStoredEnergy = 4, kStoredCash = 3;  // slots of the status array
    ScenarioDriver game;
    ASSERT_TRUE(ReachFieldReadyForTouches(game));
    const std::unique_ptr<PropertyTree> before = StoredOwnTown(game);
    ASSERT_NE(before, nullptr);
    ASSERT_TRUE(OpenADragonMenu(game, 15));  // 翠玉, level 5: 暗影龙 asks for 4
    ASSERT_TRUE(game.Tap("MissionPanel_MainField"));
    ASSERT_TRUE(game.WaitUntil([&] { return game.FindWidget("slot_enemylist_2") != nullptr; }, 60));
    const UIElement* card = game.FindWidget("slot_enemylist_2");
    const UIElement* cardCosts = SceneManager::FindChildByName(card, "txt_currency", true);
    ASSERT_NE(cardCosts, nullptr);
    const std::map<std::string, int> shown = CardCosts(cardCosts->GetText());
    EXPECT_EQ(shown, (std::map<std::string, int>{{"!", 3}, {"c", 1}})) << cardCosts->GetText();
    EXPECT_FALSE(game.SaveShot("MissionBattlePlaybackScenario.ShadowDragonCard").empty());
    ASSERT_TRUE(ChooseEnemy(game, 2));
    ASSERT_TRUE(game.Tap("btn_item_3"));
    ASSERT_TRUE(game.StepFrames(2));
    ASSERT_TRUE(TapWidgetTwice(game, "btn_start", GetParam()));
    SceneMissionBattle& battle = SceneMissionBattle::Get();
    std::map<int32_t, int32_t> hpAtTurn;  // the dragon's HP as each turn starts
    const auto note = [&] {
        const BattleCombatant* dragon = BattleCombatantPair::Get().Player();
        if (dragon != nullptr && battle.phase == TurnPlay) hpAtTurn.emplace(battle.currentTurn, dragon->hp);
    };
    // The fourth blow lands: the potion's HP comes back, its figure "+70" over the dragon.
    ASSERT_TRUE(game.WaitUntil(
        [&] {
            note();
            const BattleCombatant* dragon = BattleCombatantPair::Get().Player();
            return battle.currentTurn == 3 && dragon != nullptr && dragon->hp == dragon->fullHp;
        },
        3000));
    ASSERT_TRUE(game.StepFrames(6));
    EXPECT_FALSE(game.SaveShot("MissionBattlePlaybackScenario.PotionBringsTheDragonBack").empty());
    // The gain reads as a heal, apart from every blow (this turn is a breath): no breath's star, and a
    // colour no blow's number has.
    const UIElement* gainPanel = nullptr;
    const UIStatic* gain = nullptr;
    for (const auto& [name, text] : battle.damageTexts) {
        const auto* number = dynamic_cast<const UIStatic*>(
            SceneManager::FindChildByName(text->GetPanel(), "txt_damage", true));
        if (number != nullptr && number->GetText().starts_with("+")) {
            gainPanel = text->GetPanel();
            gain = number;
        }
    }
    ASSERT_NE(gain, nullptr) << "the potion's gain stands over the dragon";
    EXPECT_EQ(gain->GetText(), "+70");
    EXPECT_EQ(SceneManager::FindChildByName(gainPanel, "img_critical", true), nullptr);
    for (const char* blow : {"pnl_damage_normal", "pnl_damage_critical"}) {
        const std::unique_ptr<UIElement> made =
            SceneManager::Get().CreateUIElement(BattleDamageText::kTemplate, blow);
        const auto* blowNumber =
            dynamic_cast<const UIStatic*>(SceneManager::FindChildByName(made.get(), "txt_damage", true));
        ASSERT_NE(blowNumber, nullptr) << blow;
        EXPECT_NE(gain->GetFontName(), blowNumber->GetFontName()) << blow;
    }
    ASSERT_TRUE(game.WaitUntil(
        [&] {
            note();
            return battle.phase == DragonDown || battle.phase == EnemyDown;
        },
        3000));
    EXPECT_EQ(battle.phase, DragonDown);
    PropertyTree start;
    ASSERT_TRUE(LastBattleBody(game, "mission/start", start));
    EXPECT_EQ(BattleRequests(game, "mission/start"), 1);
    EXPECT_EQ(start.GetInt("e"), 6003);
    EXPECT_EQ(start.GetString("p"), "1004");
    EXPECT_EQ(battle.turns.size(), 8u);
    EXPECT_EQ(hpAtTurn, (std::map<int32_t, int32_t>{
                            {0, 100}, {1, 60}, {2, 60}, {3, 30}, {4, 100}, {5, 60}, {6, 60}, {7, 30}}));
    ASSERT_TRUE(game.WaitUntil([&] { return BattleRequests(game, "mission/finish") == 1; }, 600));
    ASSERT_TRUE(BackOnTheField(game));
    const std::unique_ptr<PropertyTree> after = StoredOwnTown(game);
    ASSERT_NE(after, nullptr);
    const auto cost = [&](const char* mark) {
        const auto found = shown.find(mark);
        return found != shown.end() ? found->second : 0;
    };
    EXPECT_EQ(after->GetInt("T", kStoredEnergy), before->GetInt("T", kStoredEnergy) - cost("!") - 2);
    EXPECT_EQ(after->GetInt("T", kStoredCash), before->GetInt("T", kStoredCash) - cost("c"));
}

INSTANTIATE_TEST_SUITE_P(Forms, MissionBattlePlaybackScenarioEveryTap, ::testing::ValuesIn(EveryDoubleTap()),
                         DoubleTapCaseName);

TEST(MissionBattlePlaybackScenario, FailedAndDamagedStartRepliesEndOnTheField) {
    const char* replies[] = {
        R"({"S": 7})",
        R"({"S": 0, "D": {}})",
        R"({"S": 0, "D": {"RESULT": {"DRAGON_FULL_HP": 0, "ENEMY_FULL_HP": 5}}})",
    };
    for (const char* reply : replies) {
        ScenarioDriver game;
        ASSERT_TRUE(ReachItemChoice(game)) << reply;
        game.Server()->QueueReply("mission", "start", reply);
        ASSERT_TRUE(game.Tap("btn_start"));
        // The field comes back (under the status popup the dispatcher may show).
        ASSERT_TRUE(game.WaitUntil(
            [] {
                const SceneManager& scenes = SceneManager::Get();
                return scenes.IsOnStack(SceneMainField::kSceneName) &&
                       !scenes.IsOnStack(SceneMissionBattle::kSceneName);
            },
            300))
            << reply << " top " << SceneManager::Get().GetSceneNameFromTop(0);
        EXPECT_TRUE(BothSlotsEmpty()) << reply;
        EXPECT_FALSE(game.SaveShot("MissionBattlePlaybackScenario.FailedStart").empty());
    }
}

}  // namespace
