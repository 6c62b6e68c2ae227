#include "State/AccountReset.h"

#include <utility>
#include <vector>

#include "App/UserSettingsStore.h"
#include "State/GameStateManager.h"
#include "State/ResearchTrailTable.h"
#include "Utility/FeatureManager/FeatureManager.h"

namespace {
std::vector<std::function<void()>>& Forgetters() {
    static std::vector<std::function<void()>> forgetters;
    return forgetters;
}
}  // namespace

void ForgetAccountState() {
    GameStateManager::Get().ForgetAccount();
    // The trail's buildings follow the towns, which the next login replaces; the forced
    // durations are the server's word for this player only.
    ResearchTrailTable::Get().forcedResearchTimes.clear();
    ResearchTrailTable::Get().startedResearchSeconds.clear();
    FeatureManager::ClearLoginFlags();
    // Each screen's own share: the field's events and rewards, the gift and friend lists ...
    for (const std::function<void()>& forget : Forgetters()) forget();
    // The account's options and marks stop being current; the next login loads its own.
    UserSettingsStore::Get().Load(UserSettingsStore::kNoAccount);
}

void AddAccountStateForgetter(std::function<void()> forget) { Forgetters().push_back(std::move(forget)); }
