#include "Scene/GameScene/Field/SceneMainField.h"

#include "App/UserSettingsStore.h"
#include "State/GameStateManager.h"

namespace {

// Marks are kept as "y", and removed when cleared.
void StoreMark(std::string_view key, bool on) {
    if (on) {
        SetUserSetting(key, "y");
    } else {
        RemoveUserSetting(key);
    }
}

}  // namespace

SceneMainField& SceneMainField::Get() {
    static SceneMainField instance;
    return instance;
}

void SceneMainField::ForgetAccount() {
    ClearFieldEvents();
    noticePopupPending = false;
    introPending = false;
    dailyEventPopupPending = false;
    spotDiscountPending = false;
    newGiftFlag = false;
}

void SceneMainField::PushRewardEvent(int32_t kind, int32_t id, int32_t amount, int32_t extra) {
    const bool shownKind = kind == 5 || kind == 11 || kind == 12;
    if (amount >= 0 || !shownKind) return;
    AddFieldEvent({"reward", {std::to_string(kind), std::to_string(id), std::to_string(amount), std::to_string(extra)}});
}

bool SceneMainField::DefersQuestMoments() const { return GameStateManager::Get().visiting || !IsShown(); }

void SceneMainField::QueueQuestEvent(const char* kind, int32_t questId) {
    AddFieldEvent({kind, {std::to_string(questId)}});
}

void SceneMainField::StartQuest(int32_t questId) {
    if (DefersQuestMoments()) {
        QueueQuestEvent("quest", questId);
        return;
    }
    SetUserSettingIndexed("quest", questId, "n");
}

void SceneMainField::ProgressQuest(int32_t questId) {
    if (GetUserSettingIndexed("quest", questId) == "n") SetUserSettingIndexed("quest", questId, "p");
    if (DefersQuestMoments()) QueueQuestEvent("questprogress", questId);
}

void SceneMainField::CompleteQuest(int32_t questId) {
    SetUserSettingIndexed("quest", questId, "c");
    if (DefersQuestMoments()) QueueQuestEvent("questcomplete", questId);
}

void SceneMainField::SetNewItemFlag(int32_t flag) { StoreMark("NewItemIcon", flag != 0); }

void SceneMainField::SetNewDragonBallFlag(int32_t flag) { StoreMark("NewDragonBallIcon", flag != 0); }

void SceneMainField::SetNewGiftFlag(bool flag) {
    if (flag == newGiftFlag) return;
    newGiftFlag = flag;
    StoreMark("NewGiftIcon", flag);
}
