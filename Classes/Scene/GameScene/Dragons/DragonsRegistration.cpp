#include "Scene/GameScene/Dragons/DragonsRegistration.h"

#include "Scene/GameScene/Dragons/DragonScenes.h"
#include "Scene/GameScene/Dragons/SceneDragonNewName.h"
#include "Scene/GameScene/Dragons/ServerMessageHandlerDragon.h"
#include "Scene/GameScene/Dragons/ServerMessageHandlerLair.h"

void RegisterDragonsFeature(FeatureParts parts) {
    if (!parts.screens) return;
    RegisterDragonScenes();
    SceneDragonNewName::Register();
    RegisterLairReplyHandlers();
    RegisterDragonReplyHandlers();
}
