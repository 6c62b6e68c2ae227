#include "Scene/GameScene/Dragons/DragonsRegistration.h"

#include "Scene/GameScene/Dragons/DragonsAccountHooks.h"
#include "Scene/GameScene/FieldCore/FeatureScreenHandoffs.h"

namespace {

// The town field has the first dragon of the town named; the shop names a bought dragon and renames
// one with a rename card.
void RegisterDragonsHandoffs() {
    FeatureScreenHandoffs::Dragons& dragons = FeatureScreenHandoffs::Get().dragons;
    dragons.renameFirstDragon = [] { SceneDragonNewName::Get().SetRenameFirstDragonMode(); };
    dragons.nameShopDragon = [](int32_t shopId) { SceneDragonNewName::Get().SetShopDragonMode(shopId); };
    dragons.renameWithItem = [](int32_t itemOrShopId, int32_t dragonNo) {
        SceneDragonNewName::Get().SetRenameItemMode(itemOrShopId, dragonNo);
    };
}

}  // namespace

void RegisterDragonsFeature(FeatureParts parts, const DragonsFeatureViews& field) {
    if (parts.accountHooks) RegisterDragonsAccountHooks();
    RegisterDragonsHandoffs();
    if (!parts.screens) return;
    RegisterDragonScenes(field);
    SceneDragonNewName::Register(field);
    RegisterLairReplyHandlers(field);
    RegisterDragonReplyHandlers(field);
}
