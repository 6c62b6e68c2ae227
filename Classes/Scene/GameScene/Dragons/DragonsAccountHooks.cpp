/*
 * On an account reset, resets the naming screen and drops a waiting rename by taking it.
 */
#include "Scene/GameScene/Dragons/DragonsAccountHooks.h"

#include "Scene/GameScene/Dragons/DragonRename.h"
#include "Scene/GameScene/Dragons/SceneDragonNewName.h"
#include "State/AccountReset.h"

void RegisterDragonsAccountHooks() {
    AddAccountStateForgetter([] {
        SceneDragonNewName::Get().Reset();
        TakeDragonRename();
    });
}
