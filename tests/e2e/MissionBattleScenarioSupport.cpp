/*
 * Drives the game by taps from the town field into a mission battle and back out again. The steps
 * build on each other: a dragon's menu, the enemy strip, then the start-item popup, each waiting
 * for its screen before the next tap. A step that fails returns false, so the chain stops there.
 * The way back serves fights that end on the result screen and those that drop straight to the
 * field.
 */
#include "e2e/MissionBattleScenarioSupport.h"

#include <gtest/gtest.h>

#include "Scene/GameScene/Battle/SceneMissionBattle.h"
#include "Scene/GameScene/Battle/SceneMissionBattleResult.h"
#include "Scene/GameScene/Battle/SceneMissionBattleSetItem.h"
#include "Scene/GameScene/Field/RanchOnTileObjectInstance.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "State/DragonData.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"
#include "UI/SceneManager.h"
#include "UI/UIElement.h"
#include "e2e/FieldScenarioSupport.h"

// Taps a dragon of the own town at home where the field picks it, and waits for its menu.
bool OpenADragonMenu(ScenarioDriver& game, int32_t only) {
    SceneMainField& field = *GetSceneMainField();
    const TownObject* town = GameStateManager::Get().GetMyTown();
    if (town == nullptr) return false;
    for (const auto& [number, spriteId] : field.DragonSprites().All()) {
        const DragonData* dragon = town->GetDragonData(number);
        // A dragon with a mating receipt to collect gives it on a tap instead of its menu.
        if (dragon == nullptr || dragon->researchId != -1 || dragon->receiptCount >= 1) continue;
        if (only != -1 && number != only) continue;
        const RanchOnTileObjectInstance* sprite = field.Objects().GetObjectById(spriteId);
        UIPoint at{};
        // A dragon without a point to tap is passed over for the next one, whereas a tap that
        // fails ends the search.
        if (sprite == nullptr || !TapPointOn(game, *sprite, at)) continue;
        const int32_t chosen = number;  // a lambda may not capture a structured binding (C++20)
        if (!game.TapAt(at.x, at.y)) return false;
        return game.WaitUntil(
            [&] {
                const UIElement* mission = game.FindWidget("MissionPanel_MainField");
                // Both are checked, so a menu opened for another dragon does not count.
                return field.Selection().DragonNo() == chosen && mission != nullptr && mission->IsRender();
            },
            60);
    }
    ADD_FAILURE() << "no dragon at home that a tap picks";
    return false;
}

// From the field to the enemy strip of a tapped dragon.
bool OpenEnemyList(ScenarioDriver& game) {
    if (!OpenADragonMenu(game) || !game.Tap("MissionPanel_MainField")) return false;
    return game.WaitUntil([&] { return game.FindWidget("slot_enemylist_0") != nullptr; }, 60);
}

// From the field to the start-item popup, settled and taking clicks.
bool OpenStartItems(ScenarioDriver& game) { return OpenEnemyList(game) && ChooseFirstEnemy(game); }

bool ChooseEnemy(ScenarioDriver& game, int unit) {
    if (!game.Tap("slot_enemylist_" + std::to_string(unit)) ||
        !game.WaitForScene(SceneMissionBattleSetItem::kSceneName, 300))
        return false;
    // Find() is dereferenced unchecked, so this relies on the scene wait above having succeeded.
    return game.WaitUntil([] { return SceneMissionBattleSetItem::Find()->popupPhase == 2; }, 120);
}

bool ChooseFirstEnemy(ScenarioDriver& game) { return ChooseEnemy(game, 0); }

// The enemy's full hit points also serve as the dragon's blow, so one turn ends the fight: (5, 5)
// gives DRAGON_ATTACK 5 and ENEMY_HP 0, with DRAGON_HP still 5.
std::string OneTurnStart(int dragonFull, int enemyFull) {
    const std::string hp = std::to_string(enemyFull);
    return R"({"S":0,"D":{"RESULT":{"DRAGON_FULL_HP":)" + std::to_string(dragonFull) +
           R"(,"ENEMY_FULL_HP":)" + hp +
           R"(,"WIN":"DRAGON","TURN_01":{"ACTION":"DRAGON_NORMAL","DRAGON_ATTACK":)" + hp +
           R"(,"DRAGON_HP":)" + std::to_string(dragonFull) +
           R"(,"ENEMY_ATTACK":0,"ENEMY_HP":0,"HIT_DROP":{"OBJECT_KIND":99,"REF_ID":0,"CNT":0}}}}})";
}

bool BackOnTheField(ScenarioDriver& game) {
    SceneManager& scenes = SceneManager::Get();
    const auto back = [&scenes] {
        // The field alone proves nothing, as it may lie on the stack beneath the battle.
        return scenes.IsOnStack("MainField") && !scenes.IsOnStack(SceneMissionBattle::kSceneName);
    };
    const auto resultOnTop = [&scenes] {
        return scenes.GetSceneNameFromTop(0) == SceneMissionBattleResult::kSceneName;
    };
    // Either ending will do, since a refused start returns to the field without a result screen.
    if (!game.WaitUntil([&] { return back() || resultOnTop(); }, 3000)) return false;
    for (int tap = 0; tap < 300 && resultOnTop(); ++tap) {
        const UIElement* ok = game.FindWidget("btn_ok");
        // Until OK is drawn, the tap lands on the bare screen, which opens the boxes.
        const bool tapped = ok != nullptr && ok->IsRender() ? game.Tap("btn_ok") : game.TapAt(100, 100);
        if (!tapped || !game.StepFrames(2)) return false;
    }
    return game.WaitUntil(back, 600);
}
