#include "Scene/GameScene/Field/FieldTownScreenCalls.h"

#include <utility>

#include "Scene/GameScene/Breeding/SceneMatingResult.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/Field/TownRewardManager.h"
#include "Scene/GameScene/Museum/SceneDragonPartsGradeInfoPopup.h"

void FieldTownScreenCalls::AddFieldEvent(FieldEvent event) { SceneMainField::Get().AddFieldEvent(std::move(event)); }

void FieldTownScreenCalls::PushRewardEvent(int32_t kind, int32_t id, int32_t amount, int32_t extra) {
    SceneMainField::Get().PushRewardEvent(kind, id, amount, extra);
}

void FieldTownScreenCalls::SetNewItemFlag(int32_t flag) { SceneMainField::Get().SetNewItemFlag(flag); }

void FieldTownScreenCalls::SetNewDragonBallFlag(int32_t flag) { SceneMainField::Get().SetNewDragonBallFlag(flag); }

void FieldTownScreenCalls::UpdateCollectionNewMark() { SceneMainField::Get().UpdateCollectionNewMark(); }

void FieldTownScreenCalls::DropObjectReward(int32_t objectNo, int32_t kind, int32_t id, int32_t count, int32_t flag) {
    TownRewardManager::Get().AddRewardForObject(objectNo, kind, id, count, flag);
}

void FieldTownScreenCalls::QuestListChanged() {
    SceneMainField& field = SceneMainField::Get();
    if (field.IsShown()) field.BuildQuestScrollPanel();
}

void FieldTownScreenCalls::QuestArrived() {
    SceneMainField& field = SceneMainField::Get();
    if (field.IsShown()) field.RefreshHelpPanels();
}

void FieldTownScreenCalls::StartQuest(int32_t questId) { SceneMainField::Get().StartQuest(questId); }

void FieldTownScreenCalls::ProgressQuest(int32_t questId) { SceneMainField::Get().ProgressQuest(questId); }

void FieldTownScreenCalls::CompleteQuest(int32_t questId) { SceneMainField::Get().CompleteQuest(questId); }

void FieldTownScreenCalls::SetPartsGradeInfo(int32_t grade, bool complete) {
    SceneDragonPartsGradeInfoPopup::Get().SetGradeInfo(grade, complete);
}

void FieldTownScreenCalls::SetShownHatcheryTotal(int32_t total) {
    SceneMatingResult& hatchery = SceneMatingResult::Get();
    if (hatchery.IsShown()) hatchery.total = total;
}
