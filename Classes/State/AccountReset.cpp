#include "State/AccountReset.h"

#include <utility>
#include <vector>

#include "App/UserSettingsStore.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/Field/TownRewardManager.h"
#include "Scene/GameScene/Friends/SceneFriendSearch.h"
#include "Scene/GameScene/Friends/SceneKakaoFriend.h"
#include "Scene/GameScene/Gifts/SceneGiftbox.h"
#include "Scene/GameScene/Quest/ResearchTrailTable.h"
#include "State/GameStateManager.h"
#include "Utility/FeatureManager/FeatureManager.h"

namespace {
std::vector<std::function<void()>>& Forgetters() {
    static std::vector<std::function<void()>> forgetters;
    return forgetters;
}
}  // namespace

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
    SceneFriendSearch::Get().ClearSearchData();
    FeatureManager::ClearLoginFlags();
    for (const std::function<void()>& forget : Forgetters()) forget();
    // The account's options and marks stop being current; the next login loads its own.
    UserSettingsStore::Get().Load(UserSettingsStore::kNoAccount);
}

void AddAccountStateForgetter(std::function<void()> forget) { Forgetters().push_back(std::move(forget)); }
