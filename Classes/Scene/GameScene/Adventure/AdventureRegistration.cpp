/*
 * Hooks the adventure's three scenes and its reply handlers into the game when the caller asks for
 * screens.
 */
#include "Scene/GameScene/Adventure/AdventureRegistration.h"

#include "Scene/GameScene/Adventure/SceneAdventureMain.h"
#include "Scene/GameScene/Adventure/SceneAdventureMap.h"
#include "Scene/GameScene/Adventure/SceneAdventureRetryPopup.h"
#include "Scene/GameScene/Adventure/ServerMessageHandlerAdventure.h"

void RegisterAdventureFeature(FeatureParts parts) {
    // Without the screens part the reply handlers stay unregistered too.
    if (!parts.screens) return;
    // The adventure's screens are registered, though nothing opens them yet.
    SceneAdventureMap::Register();
    SceneAdventureMain::Register();
    SceneAdventureRetryPopup::Register();
    RegisterAdventureReplyHandlers();
}
