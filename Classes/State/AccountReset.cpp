#include "State/AccountReset.h"

#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/Field/TownRewardManager.h"
#include "Scene/GameScene/Friends/SceneFriendSearch.h"
#include "Scene/GameScene/Friends/SceneKakaoFriend.h"
#include "Scene/GameScene/Gifts/SceneGiftbox.h"
#include "Scene/GameScene/Quest/ResearchTrailTable.h"
#include "State/GameStateManager.h"
#include "Utility/FeatureManager/FeatureManager.h"

#include <vector>

namespace {
std::vector<std::function<void()>>& ForgetHooks() {
    static std::vector<std::function<void()>> hooks;
    return hooks;
}
}  // namespace

void AddAccountForgetHook(std::function<void()> hook) {
    if (hook) ForgetHooks().push_back(std::move(hook));
}

void ForgetAccountState() {
    GameStateManager::Get().ForgetAccount();
    SceneMainField::Get().ForgetAccount();
    SceneMainField::Get().ForgetFriendLists();
    // The trail's buildings follow the towns, which the next login replaces; the forced
    // durations are the server's word for this player only.
    ResearchTrailTable::Get().forcedResearchTimes.clear();
    TownRewardManager::Get().ClearRewards();
    SceneGiftbox::Get().ResetGiftLists();
    SceneKakaoFriend::Get().ClearFriendData();
    SceneFriendSearch::Get().listLoaded = false;
    FeatureManager::ClearLoginFlags();
    for (const auto& hook : ForgetHooks()) hook();
}
