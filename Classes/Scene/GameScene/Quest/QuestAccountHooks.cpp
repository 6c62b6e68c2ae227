#include "Scene/GameScene/Quest/QuestAccountHooks.h"

#include "Scene/GameScene/Quest/SceneNPCTalk.h"
#include "State/GameStateManager.h"
#include "State/LoginReplyTable.h"

void RegisterQuestAccountHooks() {
    RegisterLoginReplyPart(LoginReplyPart::QuestDialogue, [](const LoginReply&) {
        SceneNPCTalk::Get().firstEntry = GameStateManager::Get().prologuePending;
    });
}
