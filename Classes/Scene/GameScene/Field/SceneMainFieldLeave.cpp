// Leaving the town field: what the player did in the last second is sent, the per-visit panels
// and the world are given back, and the camera is kept for the next entering.
#include "App/Sound/SoundManager.h"
#include "Graphics/Camera.h"
#include "Graphics/RCTexture.h"
#include "Graphics/SpriteResourceManager.h"
#include "Graphics/TextureManager.h"
#include "Scene/GameScene/Field/FieldBatchBook.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/Field/TownRewardManager.h"
#include "Scene/GameScene/FieldHud/FieldHud.h"
#include "Scene/GameScene/FieldPanels/FieldFriendList.h"
#include "Scene/GameScene/FieldPanels/FieldQuestStrip.h"
#include "Scene/GameScene/FieldPanels/FieldStrip.h"
#include "Scene/GameScene/FieldPanels/FieldVisitorList.h"
#include "UI/SceneManager.h"
#include "UI/UIScrollablePanel.h"

void SceneMainField::OnHide() {
    TextureManager::ClearPackedAtlases(1);
    TextureManager::ClearPackedAtlases(2);
    SpriteResourceManager::Get().UnloadSpriteKind("friend");
    batches_->FlushOpenBatches();
    vesk::SoundManager::Get().StopMusic();
    SceneManager::Get().EndAllTouches();
    friendList_->Drop();
    visitorList_->Drop();
    questStrip_->Drop();
    researchList_.Drop();
    enemyList_.Drop();
    // Reward objects go with the field; drops filed meanwhile are made at its next draw.
    TownRewardManager::Get().Clear();
    // The effects themselves stay with the object manager until the release.
    effects.clear();
}

void SceneMainField::OnRelease() {
    // The reward objects' widgets live in the reward layer, a child deleted just below; a release
    // without a hide first (the scene manager shutting down) must not leave them pointing into it.
    TownRewardManager::Get().Clear();
    Scene::OnRelease();
    // The sub-panels were children: their pointers must not outlive them (the HUD refreshes that
    // replies trigger while the field is closed then find no panel instead of freed memory).
    Hud().ForgetSubPanels();
    medal_.ForgetWidget();
    objects.RemoveAllObjects();
    npcs.clear();
    dragonSprites.clear();
    tileMap.Clear();
    const Camera& camera = GetFieldCamera();
    const IntPoint centre = camera.GetPosition();
    savedCameraX = centre.x;
    savedCameraY = centre.y;
    savedZoom = camera.GetZoom();
}
