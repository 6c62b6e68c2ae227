#include "Scene/GameScene/Field/SceneMainField.h"

#include "Scene/GameScene/Field/TownRewardManager.h"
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

SceneMainField::SceneMainField() : Scene(kSceneName) { KeptScene<SceneMainField>::Keep(this); }

SceneMainField::~SceneMainField() {
    TownRewardManager::Get().ForgetOwner(this);
    KeptScene<SceneMainField>::Forget(this);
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
    harvestBatch = {};
    arbeitBatch = {};
    heartBatch = {};
    pending = {};
}

void SceneMainField::ForgetAccount() {
    eventQueue_.Clear();
    startFlags_.Forget();
    marks_.Forget();
}
