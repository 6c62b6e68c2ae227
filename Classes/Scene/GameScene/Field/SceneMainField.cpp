#include "Scene/GameScene/Field/SceneMainField.h"

#include "App/Clock.h"
#include "App/UserSettingsStore.h"
#include "Scene/GameScene/Field/FieldBalloons.h"
#include "Scene/GameScene/Field/FieldDragonMenu.h"
#include "Scene/GameScene/Field/FieldEffects.h"
#include "Scene/GameScene/Field/TownRewardManager.h"
#include "Scene/GameScene/FieldHud/FieldClickDispatch.h"
#include "Scene/GameScene/FieldHud/FieldHud.h"
#include "Scene/GameScene/FieldHud/FieldPopupAnswers.h"
#include "Scene/GameScene/Quest/SceneNPCTalk.h"
#include "State/GameStateManager.h"
#include "UI/KeptScene.h"
#include "UI/SceneManager.h"
#include "UI/TutorialManager.h"

namespace {

// The selected object is drawn darker.
constexpr UIColor kSelectedTint{0x9B, 0x9B, 0x9B, 0x9B};
constexpr UIColor kNoTint{0xFF, 0xFF, 0xFF, 0xFF};

void TintObject(RanchOnTileObjectInstance* object, UIColor tint) {
    if (object == nullptr) return;
    if (object->mainImage) object->mainImage->SetColor(tint);
    if (object->landImage) object->landImage->SetColor(tint);
}

}  // namespace

SceneMainField& SceneMainField::Get() { return KeptScene<SceneMainField>::Get(); }

void SceneMainField::Register() { KeptScene<SceneMainField>::Register(kSceneName); }

SceneMainField* GetSceneMainField() { return SceneManager::Get().GetScene<SceneMainField>(SceneMainField::kSceneName); }

SceneMainField::SceneMainField() : Scene(kSceneName),
      hud_(std::make_unique<FieldHud>(*this)),
      balloons_(std::make_unique<FieldBalloons>(*this)),
      clicks_(std::make_unique<FieldClickDispatch>(*this)),
      popupAnswers_(std::make_unique<FieldPopupAnswers>(*this)),
      dragonMenu_(std::make_unique<FieldDragonMenu>(*this)),
      effects_(std::make_unique<FieldEffects>(*this)) {
    KeptScene<SceneMainField>::Keep(this);
    BuildMedalPanel(kMedalIdle);
}

SceneMainField::~SceneMainField() {
    TownRewardManager::Get().ForgetOwner(this);
    KeptScene<SceneMainField>::Forget(this);
}

int32_t SceneMainField::MsgProc(const std::string& name, int32_t event, UIElement* /*sender*/) {
    return clicks_->OnWidgetEvent(name, event);
}

void SceneMainField::OnPopupResult(const std::string& command) { popupAnswers_->Answer(command); }

void SceneMainField::ShowSubPanel(int32_t index, bool show, bool animate) { hud_->ShowSubPanel(index, show, animate); }

UIPanel* SceneMainField::GetSubPanel(int32_t index) const { return hud_->GetSubPanel(index); }

bool SceneMainField::IsSubPanelShown(int32_t index) const { return hud_->IsSubPanelShown(index); }

void SceneMainField::RefreshResourcePanel() { hud_->RefreshResourcePanel(); }

void SceneMainField::CloseObjectMenu() { balloons_->CloseObjectMenu(); }

void SceneMainField::CloseDragonMenu() { balloons_->CloseDragonMenu(); }

bool SceneMainField::OnAnimationEnd(Drawable* animated) {
    effects_->OnAnimationEnd(animated);
    return true;
}

uint32_t SceneMainField::GetDragonSpriteId(int32_t dragonNo) const {
    const auto entry = dragonSprites.find(dragonNo);
    return entry == dragonSprites.end() ? kNoObjectId : entry->second;
}


void SceneMainField::Reset() {
    ForgetAccount();
    cameraResetPending = true;
    savedCameraX = 1420;
    savedCameraY = 650;
    savedZoom = 1.0f;
    friendListScroll = visitorListScroll = researchListScroll = 0;
    enemyListScrolls.clear();
    harvestBatch = {};
    arbeitBatch = {};
    heartBatch = {};
    pending = {};
}

void SceneMainField::ForgetAccount() {
    ClearFieldEvents();
    noticePopupPending = false;
    introPending = false;
    dailyEventPopupPending = false;
    spotDiscountPending = false;
    // The marks are the player's: the next player's HUD build reads them from that player's own
    // settings. A flag left set here would show this player's mark to the next one and keep the
    // next one's first new item from storing a mark at all.
    newGiftFlag = false;
    newItemFlag = false;
    newDragonBallFlag = false;
}

void SceneMainField::PushRewardEvent(int32_t kind, int32_t id, int32_t amount, int32_t extra) {
    const bool shownKind = kind == 5 || kind == 11 || kind == 12;
    if (amount >= 0 || !shownKind) return;
    AddFieldEvent({"reward", {std::to_string(kind), std::to_string(id), std::to_string(amount), std::to_string(extra)}});
}

bool SceneMainField::DefersQuestMoments() const { return GameStateManager::Get().visiting || !IsShown(); }

void SceneMainField::QueueQuestEvent(const char* kind, int32_t questId) {
    AddFieldEvent({kind, {std::to_string(questId)}});
}

void SceneMainField::StartQuest(int32_t questId) {
    if (DefersQuestMoments()) {
        QueueQuestEvent("quest", questId);
        return;
    }
    SetUserSettingIndexed("quest", questId, "n");
    BuildQuestScrollPanel();
    TutorialManager& guide = TutorialManager::Get();
    // Arrows that wait for the new quest appear now.
    guide.ShowTutorial(kSceneName);
    if (guide.HasActionType("AutoAdvanceQuest", true)) {
        SceneNPCTalk::OpenQuestTalk(questId, true);
        SetUserSettingIndexed("quest", questId, "1");
        return;
    }
    if (guide.HasActionType("ShowReviewPopup", true) && GetUserSetting("review_delay").empty())
        SceneManager::Get().OpenScene("Review");
}

// A quest whose start dialogue is still unseen keeps its new mark.
void SceneMainField::ProgressQuest(int32_t questId) {
    if (GetUserSettingIndexed("quest", questId) != "n") SetUserSettingIndexed("quest", questId, "p");
    if (DefersQuestMoments()) {
        QueueQuestEvent("questprogress", questId);
    } else {
        BuildQuestScrollPanel();
    }
}

void SceneMainField::CompleteQuest(int32_t questId) {
    SetUserSettingIndexed("quest", questId, "c");
    TutorialManager& guide = TutorialManager::Get();
    if (guide.HasActionType("JumpToEndQuest")) {
        // The tutorial goes straight on to the finish of its own quest, whatever is on show.
        const int32_t tutorialQuest = guide.GetTutorialId();
        SceneNPCTalk::OpenQuestTalk(tutorialQuest, false);
        RemoveUserSettingIndexed("quest", tutorialQuest);
        RefreshHelpPanels();
        return;
    }
    if (DefersQuestMoments()) {
        QueueQuestEvent("questcomplete", questId);
    } else {
        BuildQuestScrollPanel();
    }
}

// Home from a friend's town: the helps of the last second go out for that friend first.
void SceneMainField::ReturnHome() {
    if (arbeitBatch.opened != -1) FlushArbeitBatch();
    GameStateManager::Get().visiting = false;
    cameraResetPending = true;
    SceneManager::Get().ReplaceScene(kSceneName);
}

bool SceneMainField::IsFriendFieldMode() const { return GameStateManager::Get().visiting; }

void SceneMainField::SelectObject(uint32_t id) {
    TintObject(objects.GetObjectById(selectedObjectId), kNoTint);
    selectedObjectId = id;
    TintObject(objects.GetObjectById(id), kSelectedTint);
}
