#include "Scene/GameScene/Dragons/DragonsRegistration.h"

#include "Scene/GameScene/Dragons/DragonScenes.h"
#include "Scene/GameScene/Dragons/SceneDragonNewName.h"
#include "Scene/GameScene/Dragons/ServerMessageHandlerDragon.h"
#include "Scene/GameScene/Dragons/ServerMessageHandlerLair.h"
#include "Scene/GameScene/Field/FeatureScreenHandoffs.h"

void RegisterDragonsFeature(FeatureParts parts) {
    // The town field has the first dragon of the town named.
    FeatureScreenHandoffs::Get().dragons.renameFirstDragon = [] {
        SceneDragonNewName::Get().SetRenameFirstDragonMode();
    };
    if (!parts.screens) return;
    RegisterDragonScenes();
    SceneDragonNewName::Register();
    RegisterLairReplyHandlers();
    RegisterDragonReplyHandlers();
}
