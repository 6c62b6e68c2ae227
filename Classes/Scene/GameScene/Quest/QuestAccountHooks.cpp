#include "Scene/GameScene/Quest/QuestAccountHooks.h"

#include "Scene/GameScene/Quest/SceneNPCTalk.h"
#include "Scene/GameScene/Quest/SceneQuestList.h"
#include "Scene/GameScene/Quest/SceneQuestReward.h"
#include "State/AccountReset.h"
#include "State/GameStateManager.h"
#include "State/LoginReplyTable.h"

void RegisterQuestAccountHooks() {
    RegisterLoginReplyPart(LoginReplyPart::QuestDialogue, [](const LoginReply&) {
        SceneNPCTalk::Get().firstEntry = GameStateManager::Get().prologuePending;
    });
    // The page on show and the dialogue's quest are the player's: the next player starts afresh.
    AddAccountStateForgetter([] {
        SceneQuestList::Get().Reset();
        SceneNPCTalk::Get().ForgetAccount();
        SceneQuestReward::ForgetAwaitedRewards();
    });
}
