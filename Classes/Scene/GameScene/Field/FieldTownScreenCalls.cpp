#include "Scene/GameScene/Field/FieldTownScreenCalls.h"

#include <utility>

#include "Scene/GameScene/Field/QuestMoments.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/Field/TownRewardManager.h"
#include "Scene/GameScene/FieldCore/FeatureScreenHandoffs.h"
#include "Scene/GameScene/FieldCore/FieldEventQueue.h"
#include "Scene/GameScene/FieldCore/FieldMarks.h"
#include "Scene/GameScene/FieldPanels/FieldQuestStrip.h"
#include "Scene/GameScene/FieldPanels/FieldSidePanels.h"

void FieldTownScreenCalls::AddFieldEvent(FieldEvent event) {
    find_.field().EventQueue().Add(std::move(event));
}

void FieldTownScreenCalls::PushRewardEvent(int32_t kind, int32_t id, int32_t amount, int32_t extra) {
    find_.field().EventQueue().PushReward(kind, id, amount, extra);
}

void FieldTownScreenCalls::SetNewItemFlag(int32_t flag) {
    find_.field().Marks().Set(FieldMarks::kNewItem, flag != 0);
}

void FieldTownScreenCalls::SetNewDragonBallFlag(int32_t flag) {
    find_.field().Marks().Set(FieldMarks::kNewDragonBall, flag != 0);
}

void FieldTownScreenCalls::UpdateCollectionNewMark() { find_.field().UpdateCollectionNewMark(); }

void FieldTownScreenCalls::DropObjectReward(int32_t objectNo, int32_t kind, int32_t id, int32_t count,
                                            int32_t flag) {
    TownRewardManager::Get().AddRewardForObject(objectNo, kind, id, count, flag);
}

void FieldTownScreenCalls::QuestListChanged() {
    // Only a field on show redraws; one not made yet is not made for the question.
    SceneMainField* field = find_.held();
    if (field != nullptr && field->IsShown()) field->QuestStrip().BuildQuestScrollPanel();
}

void FieldTownScreenCalls::QuestArrived() {
    // Only a field on show redraws; one not made yet is not made for the question.
    SceneMainField* field = find_.held();
    if (field != nullptr && field->IsShown()) field->SidePanels().RefreshHelpPanels();
}

void FieldTownScreenCalls::StartQuest(int32_t questId) { find_.field().Quests().Start(questId); }

void FieldTownScreenCalls::ProgressQuest(int32_t questId) { find_.field().Quests().Progress(questId); }

void FieldTownScreenCalls::CompleteQuest(int32_t questId) { find_.field().Quests().Complete(questId); }

void FieldTownScreenCalls::SetPartsGradeInfo(int32_t grade, bool complete) {
    FeatureScreenHandoffs::Get().museum.setPartsGradeInfo(grade, complete);
}

void FieldTownScreenCalls::SetShownHatcheryTotal(int32_t total) {
    FeatureScreenHandoffs::Get().breeding.setShownHatcheryTotal(total);
}

void FieldTownScreenCalls::OwnFiguresChanged() {
    // Every purse on screen shows the new figures, whichever screen is on top: a reply without
    // "Loading" may land after the player opened another screen with a purse of its own. A field
    // under another screen redraws too, so it is right when that screen closes; one not made yet
    // reads the figures when it is.
    if (SceneMainField* field = find_.held()) field->RefreshResourcePanel();
    FeatureScreenHandoffs::Get().shop.redrawPurse();
}
