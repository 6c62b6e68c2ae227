#include "Scene/GameScene/FieldCore/FeatureScreenHandoffs.h"

#include "UI/SceneManager.h"

FeatureScreenHandoffs& FeatureScreenHandoffs::Get() {
    static FeatureScreenHandoffs handoffs;
    return handoffs;
}

void FeatureScreenHandoffs::Quest::OpenQuestTalk(int32_t questId, bool start) const {
    setQuestTalk(questId, start);
    SceneManager::Get().OpenScene("NPCTalk");
}
