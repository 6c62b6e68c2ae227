#pragma once
// The start-item popup and the result screen over the battle scene, on the sample bundle and a
// test clock: the three battle screens registered beside stand-ins for the town field and the
// shop, an own town with one dragon, and both fighter slots filled as the town field fills them.
#include <cstdint>
#include <string>

#include "Battle/BattleTestSupport.h"
#include "support/NetworkRecorder.h"

class Scene;
class SceneMissionBattleResult;
class SceneMissionBattleSetItem;
class UIElement;
struct PopupRequest;

class BattleScreensTest : public BattleSceneTest {
protected:
    void SetUp() override;

    void RegisterNeighbourScreens() override;

    // Both slots filled and the battle opened as the town field does it, then the popup on top.
    void OpenPopup(int32_t enemyId = kEnemyId);

    // The popup's frames until its bounce is over and clicks count.
    void SettlePopup();

    void DrawPopup(int64_t ms);

    void Click(Scene& scene, const std::string& name);

    UIElement* ItemCheck(int32_t index) const;

    // The popup the scene manager shows or has waiting, if any.
    const PopupRequest* ShownPopup() const;

    NetworkRecorder recorder;
    SceneMissionBattleSetItem* popup = nullptr;
    SceneMissionBattleResult* result = nullptr;
};
