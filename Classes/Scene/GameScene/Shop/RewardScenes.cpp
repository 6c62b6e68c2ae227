/*
 * Makes the reward screens known to the scene manager, so it has to run before one of them is
 * opened by name. Most have their own Register; SceneEventReward is given a factory here, which
 * builds a new object each time it is called.
 */
#include "Scene/GameScene/Shop/RewardScenes.h"

#include <memory>

#include "Scene/GameScene/Shop/SceneDailyEventPopup.h"
#include "Scene/GameScene/Shop/SceneEventReward.h"
#include "Scene/GameScene/Shop/SceneEventRewardNoIcon.h"
#include "Scene/GameScene/Shop/SceneLottoBoxGroupItems.h"
#include "Scene/GameScene/Shop/SceneShopDragonSelect.h"
#include "Scene/GameScene/Shop/SceneSpotDiscount.h"
#include "Scene/GameScene/Shop/SceneTreasureCompletePopup.h"
#include "Scene/GameScene/Shop/SceneTreasurePopup.h"
#include "UI/SceneManager.h"

void RegisterRewardScenes() {
    SceneTreasureCompletePopup::Register();
    SceneManager::RegisterScene(SceneEventReward::kName, [] { return std::make_unique<SceneEventReward>(); });
    SceneTreasurePopup::Register();
    SceneEventRewardNoIcon::Register();
    SceneDailyEventPopup::Register();
    SceneSpotDiscount::Register();
    SceneShopDragonSelect::Register();
    SceneLottoBoxGroupItems::Register();
}
