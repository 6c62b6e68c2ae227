#include "Scene/GameScene/Museum/MuseumRegistration.h"

#include "Scene/GameScene/Museum/MuseumAccountHooks.h"
#include "Scene/GameScene/Museum/SceneMuseum.h"
#include "Scene/GameScene/Museum/ScenePartsTransfer.h"
#include "Scene/GameScene/Museum/ServerMessageHandlerMuseum.h"
#include "Scene/GameScene/Museum/ServerMessageHandlerTransfer.h"

void RegisterMuseumFeature(FeatureParts parts) {
    if (parts.accountHooks) RegisterMuseumAccountHooks();
    if (!parts.screens) return;
    SceneMuseum::Register();
    ScenePartsTransfer::Register();
    RegisterMuseumReplyHandlers();
    RegisterTransferReplyHandlers();
}
