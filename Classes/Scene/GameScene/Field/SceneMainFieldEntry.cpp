// Entering and leaving the town field. Entering: textures and map once, the field camera, the
// per-visit reset, the HUD, the world, the music and a new player's intro. Leaving: what the player
// did in the last second is sent, the per-visit panels and the world are given back, and the camera
// is kept for the next entering.
#include <memory>

#include "App/Clock.h"
#include "App/ScreenMetrics.h"
#include "App/Sound/SoundManager.h"
#include "Graphics/Camera.h"
#include "Graphics/RCTexture.h"
#include "Graphics/SpriteResourceManager.h"
#include "Graphics/TextureManager.h"
#include "Network/RequestBuilders.h"
#include "Scene/GameScene/Field/FieldBalloons.h"
#include "Scene/GameScene/Field/FieldClickDispatch.h"
#include "Scene/GameScene/Field/FieldTouchInput.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/Field/TownRewardManager.h"
#include "Scene/GameScene/FieldCore/FeatureScreenHandoffs.h"
#include "Scene/GameScene/FieldCore/FieldBatchBook.h"
#include "Scene/GameScene/FieldHud/FieldHud.h"
#include "Scene/GameScene/FieldPanels/EnemyListPanel.h"
#include "Scene/GameScene/FieldPanels/FieldFriendList.h"
#include "Scene/GameScene/FieldPanels/FieldProfileImages.h"
#include "Scene/GameScene/FieldPanels/FieldQuestInfo.h"
#include "Scene/GameScene/FieldPanels/FieldQuestStrip.h"
#include "Scene/GameScene/FieldPanels/FieldSidePanels.h"
#include "Scene/GameScene/FieldPanels/FieldStrip.h"
#include "Scene/GameScene/FieldPanels/FieldVisitorList.h"
#include "Scene/GameScene/FieldPanels/ResearchListPanel.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"
#include "UI/AnimationLibrary.h"
#include "UI/SceneManager.h"
#include "UI/UIPanelImage9Pieces.h"
#include "UI/UIScrollablePanel.h"

namespace {

// The scenery and the edit grids the drawing takes by name; loaded together the first time the
// field opens (the drawing only looks pictures up, so one missing here is never drawn).
constexpr const char* kFieldTextures[] = {
    "sky_01.png",           "mountain_01.png",  "mountain_02.png",     "mountain_03.png",
    "sky_m_01.png",         "sky_m_02.png",     "rock_01.png",         "rock_02.png",
    "rock_03.png",          "rock_04.png",      "grass_01.png",        "grass_02.png",
    "grass_03.png",         "grass_04.png",     "alphatex.png",        "land_selected.png",
    "land_selected_02.png", "vine_00.png",      "cloud_01.png",        "cloud_02.png",
    "top_00.png",           "2_main\\grid.png", "2_main\\grid_00.png", "2_main\\grid_01.png",
    "2_main\\grid_02.png",
};

constexpr int32_t kBoundsSide = 144;
constexpr int32_t kBoundsBottom = 126;
constexpr int32_t kIntroSweepFrames = 30;
constexpr int32_t kIntroOverlayMargin = 500;

void LoadFieldTextures() {
    if (TextureManager::GetTexture(kFieldTextures[0]) != nullptr) return;
    for (const char* name : kFieldTextures) TextureManager::GetSpriteTexture(name, 0);
}

}  // namespace

void SceneMainField::OnInit() {
    LoadFieldTextures();
    tileMap_.LoadMap(TownObject::kFieldCells, TownObject::kFieldCells, 0, 0);
    own_.objects.SetGridSize(TownObject::kFieldCells, TownObject::kFieldCells);
    own_.selection.SetFocusZoom(1.0f / GetUIScaleY());
    minimumZoom_ = 0.4f / GetUIScaleY();
    PlaceFieldCamera();
    GetUICamera().SetPosition({Camera::ScreenWidth() / 2, Camera::ScreenHeight() / 2}, false);
    ResetVisitState();

    Hud().BuildUI();
    // The scene manager runs the tutorial's actions for "MainField" once the scene is shown.
    Hud().CloseAllSubPanels();
    ShowHudGroups();
    Hud().ShowDeveloperButtons();

    PlaceFieldObjects();
    PlaceDragonSprites();
    SpawnNPCs();
    RefreshHudAndBalloons();
    // Whichever town is now on show, its wall is asked afresh when opened.
    FeatureScreenHandoffs::Get().gifts.forgetMessageWall();

    AddEffectSprite("map_skyland", "skyland_00", 2010, 570, true, false, 1.0f);
    vesk::SoundManager::Get().PlayMusic("main_bgm_01");
    if (own_.startFlags.IntroPending()) PlayIntro();
    TouchInput().SetLastTouchTimeMs(-1);
    entryTimeMs_ = GetSteadyTimeMs();
    cameraResetPending_ = false;
}

void SceneMainField::PlaceFieldCamera() {
    Camera& camera = GetFieldCamera();
    const UISize map = tileMap_.GetMapPixelSize();
    camera.SetBounds({kBoundsSide, 0, map.width - kBoundsSide, map.height - kBoundsBottom});
    if (cameraResetPending_) {
        savedCameraX_ = kHomeCameraX;
        savedCameraY_ = kHomeCameraY;
    }
    camera.SetPosition({savedCameraX_, savedCameraY_}, false);
    camera.SetZoom(savedZoom_);
    if (camera.GetSavedView().x == 0) camera.SaveView();
    camera.SetZoomLimits(minimumZoom_, camera.GetMaxZoom());
}

void SceneMainField::ResetVisitState() {
    own_.selection.Forget();
    own_.landmarks = FieldLandmarks{};
    QuestInfo().SetOpenQuestId(-1);
    TouchInput().ForgetPress();
    FriendList().ForgetEditMode();
    own_.batches.ForgetOpenings();
    Hud().ForgetSubPanels();
}

void SceneMainField::ShowHudGroups() {
    static constexpr int32_t kFriendGroups[] = {EUGFriend, EUGFriendLeft, EUGFriendBottom};
    static constexpr int32_t kOwnGroups[] = {EUGMain, EUGQuestPanel, EUGTaskbar, EUGLeftSideMenu,
                                             EUGRightSideMenu};
    if (GameStateManager::Get().visiting) {
        for (int32_t group : kFriendGroups) own_.hud.ShowSubPanel(group, true, false);
    } else {
        for (int32_t group : kOwnGroups) own_.hud.ShowSubPanel(group, true, false);
    }
}

void SceneMainField::RefreshHudAndBalloons() {
    RefreshResourcePanel();
    SidePanels().RefreshHelpPanels();
    Balloons().RefreshLairBalloon();
    Balloons().CreateCollectionBalloon();
    Hud().AnimateCollectionPopup(1, false);
    Balloons().ParkTournamentDragonSprite();
    Balloons().RefreshTournamentBalloon();
    Hud().RefreshMuseumIndicator();
    EventRunner().Run();
}

// A new player's first look: a white cover fading out while the camera sweeps in from the side.
void SceneMainField::PlayIntro() {
    auto cover = std::make_unique<UIPanelImage9Pieces>("White_Background");
    cover->SetTexture(TextureManager::GetTexture("2_base\\p_06-2.png"));
    cover->SetSize(Camera::ScreenWidth() + 2 * kIntroOverlayMargin,
                   Camera::ScreenHeight() + 2 * kIntroOverlayMargin);
    cover->SetPosition(-kIntroOverlayMargin, -kIntroOverlayMargin);
    cover->SetTouchable(false);
    UIElement* added = cover.get();
    AddChild(std::move(cover));
    AnimationLibrary::ApplyNamedAnimation(added, "MainFieldFadeOut");

    Camera& camera = GetFieldCamera();
    const float cx = static_cast<float>(savedCameraX_);
    const float cy = static_cast<float>(savedCameraY_);
    camera.Pan({cx + 500.0f, cy - 200.0f}, 0, 0.0f);
    camera.Pan({cx + 50.0f, cy}, kIntroSweepFrames, savedZoom_);
    own_.startFlags.SetIntroPending(false);
}

void SceneMainField::OnShow() {
    RequestFriendList(1);
    ProfileImages().LoadFriendProfileImages();
}

void SceneMainField::OnSuspend() { vesk::SoundManager::Get().StopMusic(); }

void SceneMainField::OnResume() {
    vesk::SoundManager::Get().PlayMusic("main_bgm_01");
    TouchInput().SetLastTouchTimeMs(-1);
    ProfileImages().LoadFriendProfileImages();
}

void SceneMainField::OnHide() {
    TextureManager::ClearPackedAtlases(1);
    TextureManager::ClearPackedAtlases(2);
    SpriteResourceManager::Get().UnloadSpriteKind("friend");
    own_.batches.FlushOpenBatches();
    vesk::SoundManager::Get().StopMusic();
    SceneManager::Get().EndAllTouches();
    FriendList().Drop();
    VisitorList().Drop();
    QuestStrip().Drop();
    ResearchList().Drop();
    EnemyList().Drop();
    // Reward objects go with the field; drops filed meanwhile are made at its next draw.
    TownRewardManager::Get().Clear();
    // The effects themselves stay with the object manager until the release.
    effectSprites_.clear();
}

void SceneMainField::OnRelease() {
    // The reward objects' widgets live in the reward layer, a child deleted just below; a release
    // without a hide first (the scene manager shutting down) must not leave them pointing into it.
    TownRewardManager::Get().Clear();
    Scene::OnRelease();
    // The sub-panels were children: their pointers must not outlive them (the HUD refreshes that
    // replies trigger while the field is closed then find no panel instead of freed memory).
    Hud().ForgetSubPanels();
    own_.medal.ForgetWidget();
    own_.objects.RemoveAllObjects();
    npcs_.clear();
    own_.dragonSprites.Clear();
    tileMap_.Clear();
    const Camera& camera = GetFieldCamera();
    const IntPoint centre = camera.GetPosition();
    savedCameraX_ = centre.x;
    savedCameraY_ = centre.y;
    savedZoom_ = camera.GetZoom();
}
