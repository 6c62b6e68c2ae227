#include "Scene/GameScene/Field/SceneMainField.h"

#include "App/Clock.h"
#include "App/UserSettingsStore.h"
#include "Scene/GameScene/Field/FieldBatchBook.h"
#include "Scene/GameScene/Field/FieldPlacement.h"
#include "Scene/GameScene/Field/FieldTapDispatch.h"
#include "Scene/GameScene/Field/FieldTouchInput.h"
#include "Scene/GameScene/Field/LockedLandTaps.h"
#include "Scene/GameScene/Field/TownEditMode.h"
#include "Scene/GameScene/Field/TownRewardManager.h"
#include "Scene/GameScene/FieldHud/FieldMenuRequests.h"
#include "Scene/GameScene/Quest/SceneNPCTalk.h"
#include "State/GameStateManager.h"
#include "UI/KeptScene.h"
#include "UI/SceneManager.h"

SceneMainField& SceneMainField::Get() { return KeptScene<SceneMainField>::Get(); }

void SceneMainField::Register() { KeptScene<SceneMainField>::Register(kSceneName); }

SceneMainField* GetSceneMainField() { return SceneManager::Get().GetScene<SceneMainField>(SceneMainField::kSceneName); }

// The field owns one of each part; callers that need only a part reach it here, without the field.
FieldEventQueue& FieldEventQueue::Get() { return SceneMainField::Get().EventQueue(); }

StartOfFieldFlags& StartOfFieldFlags::Get() { return SceneMainField::Get().StartFlags(); }

FieldMarks& FieldMarks::Get() { return SceneMainField::Get().Marks(); }

QuestMoments& QuestMoments::Get() { return SceneMainField::Get().Quests(); }

MedalPanel& MedalPanel::Get() { return SceneMainField::Get().Medal(); }

SceneMainField::SceneMainField()
    : Scene(kSceneName),
      batches_(std::make_unique<FieldBatchBook>()),
      placement_(std::make_unique<FieldPlacement>(*this)),
      townEdit_(std::make_unique<TownEditMode>(*this)),
      touch_(std::make_unique<FieldTouchInput>(*this)),
      taps_(std::make_unique<FieldTapDispatch>(*this)),
      lockedLand_(std::make_unique<LockedLandTaps>(*this)),
      menuRequests_(std::make_unique<FieldMenuRequests>(*this)) {
    KeptScene<SceneMainField>::Keep(this);
}

SceneMainField::~SceneMainField() {
    TownRewardManager::Get().ForgetOwner(this);
    KeptScene<SceneMainField>::Forget(this);
}

void SceneMainField::OnTouchPress(int32_t touchId, UIPoint screen, int32_t travel) {
    touch_->OnTouchPress(touchId, screen, travel);
}

void SceneMainField::OnTouchMove(int32_t touchId, UIPoint screen, int32_t travel) {
    touch_->OnTouchMove(touchId, screen, travel);
}

void SceneMainField::OnTouchRelease(int32_t touchId, UIPoint screen, int32_t travel) {
    touch_->OnTouchRelease(touchId, screen, travel);
}

int32_t SceneMainField::OfferTouchToWidgets(int32_t touchId, UIPoint hud, int32_t phase, int32_t travel) {
    return OfferTouchToChildren(touchId, hud, phase, travel);
}

void SceneMainField::Reset() {
    ForgetAccount();
    cameraResetPending = true;
    savedCameraX = 1420;
    savedCameraY = 650;
    savedZoom = 1.0f;
    friendListScroll = visitorListScroll = 0;
    researchList_.ForgetScroll();
    enemyList_.ForgetScrolls();
    batches_->Clear();
    placement_->Clear();
}

void SceneMainField::ForgetAccount() {
    eventQueue_.Clear();
    startFlags_.Forget();
    marks_.Forget();
}
