#include "Scene/GameScene/Adventure/ServerMessageHandlerAdventure.h"

#include "App/PropertyTree.h"
#include "Network/ProtocolId.h"
#include "Network/ReplyDispatchTable.h"
#include "Scene/GameScene/Adventure/SceneAdventureMain.h"
#include "UI/SceneManager.h"

int HandleAdventureStart(ServerMessageHandler& /*handler*/, PropertyTree& reply) { return reply.GetInt("S"); }

int HandleAdventureFinish(ServerMessageHandler& /*handler*/, PropertyTree& reply) {
    const int32_t status = reply.GetInt("S");
    SceneAdventureMain::Get().finishPending = false;
    // The run is over: the island scene's wait ends and the town field comes back. A refusal
    // leaves the island for another try (the dispatcher explains it).
    SceneManager::Get().CloseScene("Loading");
    if (status == 0) SceneManager::Get().ReplaceScene("MainField");
    return status;
}

void RegisterAdventureReplyHandlers() {
    RegisterReplyHandler(ProtocolId::AdventureStart, HandleAdventureStart);
    RegisterReplyHandler(ProtocolId::AdventureFinish, HandleAdventureFinish);
}
