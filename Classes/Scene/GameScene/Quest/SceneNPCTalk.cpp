#include "Scene/GameScene/Quest/SceneNPCTalk.h"

#include "UI/SceneManager.h"

void SceneNPCTalk::OpenQuestTalk(int32_t questId, bool start) {
    SceneNPCTalk& talk = Get();
    talk.mode = 0;
    talk.questId = questId;
    talk.start = start;
    SceneManager::Get().OpenScene("NPCTalk");
}
