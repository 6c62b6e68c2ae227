#include "Scene/GameScene/Field/SceneMainField.h"

#include "App/Clock.h"
#include "App/UserSettingsStore.h"
#include "Data/DataManager.h"
#include "Scene/GameScene/Field/FieldBalloons.h"
#include "Scene/GameScene/Field/FieldClickDispatch.h"
#include "Scene/GameScene/Field/FieldDragonMenu.h"
#include "Scene/GameScene/Field/FieldEffects.h"
#include "Scene/GameScene/Field/FieldPlacement.h"
#include "Scene/GameScene/Field/FieldTapDispatch.h"
#include "Scene/GameScene/Field/FieldTouchInput.h"
#include "Scene/GameScene/Field/LockedLandTaps.h"
#include "Scene/GameScene/Field/MailBalloon.h"
#include "Scene/GameScene/Field/QuestConditionPicture.h"
#include "Scene/GameScene/Field/TownEditMode.h"
#include "Scene/GameScene/Field/TownRewardManager.h"
#include "Scene/GameScene/FieldCore/FieldBatchBook.h"
#include "Scene/GameScene/FieldCore/FieldHudWidgets.h"
#include "Scene/GameScene/FieldCore/FieldSelection.h"
#include "Scene/GameScene/FieldHud/FieldHud.h"
#include "Scene/GameScene/FieldHud/FieldMenuRequests.h"
#include "Scene/GameScene/FieldHud/FieldPopupAnswers.h"
#include "Scene/GameScene/FieldPanels/FieldFriendList.h"
#include "Scene/GameScene/FieldPanels/FieldProfileImages.h"
#include "Scene/GameScene/FieldPanels/FieldQuestInfo.h"
#include "Scene/GameScene/FieldPanels/FieldQuestStrip.h"
#include "Scene/GameScene/FieldPanels/FieldSidePanels.h"
#include "Scene/GameScene/FieldPanels/FieldVisitorList.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"
#include "UI/Drawable.h"
#include "UI/KeptScene.h"
#include "UI/SceneManager.h"
#include "UI/UIPanel.h"
#include "UI/UISpriteBox.h"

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

SceneMainField* GetSceneMainField() {
    return SceneManager::Get().GetScene<SceneMainField>(SceneMainField::kSceneName);
}

bool SceneMainField::IsHeld() const { return GetSceneMainField() == this; }

const FieldSubPanelSlots* SceneMainField::MenuHud() const { return hud_.get(); }

SceneMainField::SceneMainField()
    : Scene(kSceneName),
      hud_(std::make_unique<FieldHud>(*this, *this)),
      batches_(std::make_unique<FieldBatchBook>()),
      balloons_(std::make_unique<FieldBalloons>(FieldBalloons::Targets{.world = WorldParts(),
                                                                       .eventQueue = eventQueue_,
                                                                       .batches = *batches_,
                                                                       .placement = placement_,
                                                                       .menuParent = *this})),
      townEdit_(std::make_unique<TownEditMode>(TownEditMode::Targets{.scene = *this,
                                                                     .selection = selection_,
                                                                     .objects = objects_,
                                                                     .hud = *hud_,
                                                                     .placement = placement_,
                                                                     .balloons = *balloons_,
                                                                     .marks = marks_,
                                                                     .dragonSprites = dragonSprites_,
                                                                     .menuParent = *this})),
      lockedLand_(std::make_unique<LockedLandTaps>(*this, objects_, selection_)),
      researchList_(*this, *hud_),
      enemyList_(*this, *hud_),
      visitorList_(std::make_unique<FieldVisitorList>(*hud_)),
      friendList_(std::make_unique<FieldFriendList>(*hud_, *visitorList_)),
      questStrip_(std::make_unique<FieldQuestStrip>(*this, *hud_)),
      questInfo_(std::make_unique<FieldQuestInfo>(*hud_, *questStrip_, &PutQuestConditionPicture)),
      sidePanels_(std::make_unique<FieldSidePanels>(*hud_, *questStrip_, *questInfo_, *friendList_)),
      profileImages_(std::make_unique<FieldProfileImages>(*hud_, *friendList_, *visitorList_)),
      quests_(QuestMoments::Targets{
          .scene = *this, .eventQueue = eventQueue_, .questStrip = *questStrip_, .sidePanels = *sidePanels_}),
      eventRunner_(FieldEventRunner::Targets{.scene = *this,
                                             .selection = selection_,
                                             .eventQueue = eventQueue_,
                                             .startFlags = startFlags_,
                                             .objects = objects_,
                                             .hud = *hud_,
                                             .quests = quests_,
                                             .questStrip = *questStrip_,
                                             .balloons = *balloons_}),
      placement_(FieldPlacement::Targets{.objects = objects_,
                                         .selection = selection_,
                                         .dragonSprites = dragonSprites_,
                                         .scene = *this,
                                         .townEdit = *townEdit_,
                                         .balloons = *balloons_,
                                         .sidePanels = *sidePanels_}),
      menuRequests_(std::make_unique<FieldMenuRequests>(
          FieldMenuRequests::Targets{.selection = selection_, .hud = *hud_, .scene = *this})),
      popupAnswers_(
          std::make_unique<FieldPopupAnswers>(FieldPopupAnswers::Targets{.scene = *this,
                                                                         .selection = selection_,
                                                                         .hud = *hud_,
                                                                         .menuRequests = *menuRequests_,
                                                                         .friendList = *friendList_,
                                                                         .questInfo = *questInfo_,
                                                                         .sidePanels = *sidePanels_})),
      dragonMenu_(std::make_unique<FieldDragonMenu>(FieldDragonMenu::Targets{.scene = *this,
                                                                             .panel = *this,
                                                                             .objects = objects_,
                                                                             .dragonSprites = dragonSprites_,
                                                                             .selection = selection_,
                                                                             .countdowns = countdowns_,
                                                                             .batches = *batches_,
                                                                             .hud = *hud_})),
      effects_(std::make_unique<FieldEffects>(FieldEffects::Targets{.panel = *this,
                                                                    .objects = objects_,
                                                                    .dragonSprites = dragonSprites_,
                                                                    .medal = medal_,
                                                                    .hud = *hud_})),
      taps_(std::make_unique<FieldTapDispatch>(FieldTapDispatch::Targets{.world = WorldParts(),
                                                                         .batches = *batches_,
                                                                         .eventRunner = eventRunner_,
                                                                         .lockedLand = *lockedLand_,
                                                                         .balloons = *balloons_,
                                                                         .dragonMenu = *dragonMenu_,
                                                                         .effects = *effects_,
                                                                         .sidePanels = *sidePanels_,
                                                                         .friendList = *friendList_})),
      touch_(std::make_unique<FieldTouchInput>(FieldTouchInput::Targets{.world = WorldParts(),
                                                                        .lockedLand = *lockedLand_,
                                                                        .townEdit = *townEdit_,
                                                                        .balloons = *balloons_,
                                                                        .taps = *taps_,
                                                                        .friendList = *friendList_})),
      clicks_(std::make_unique<FieldClickDispatch>(
          FieldClickDispatch::Targets{.menus = {.scene = *this,
                                                .selection = selection_,
                                                .landmarks = landmarks_,
                                                .hud = *hud_,
                                                .marks = marks_,
                                                .objects = objects_,
                                                .questInfo = *questInfo_,
                                                .questStrip = *questStrip_,
                                                .sidePanels = *sidePanels_,
                                                .popupAnswers = *popupAnswers_,
                                                .townEdit = *townEdit_,
                                                .balloons = *balloons_},
                                      .dragons = {.scene = *this,
                                                  .selection = selection_,
                                                  .hud = *hud_,
                                                  .objects = objects_,
                                                  .dragonSprites = dragonSprites_,
                                                  .batches = *batches_,
                                                  .effects = *effects_,
                                                  .enemyList = enemyList_,
                                                  .researchList = researchList_,
                                                  .menuRequests = *menuRequests_,
                                                  .taps = *taps_,
                                                  .balloons = *balloons_},
                                      .friendList = *friendList_,
                                      .visitorList = *visitorList_})) {
    KeptScene<SceneMainField>::Keep(this);
}

FieldWorldParts SceneMainField::WorldParts() {
    return {.scene = *this,
            .objects = objects_,
            .dragonSprites = dragonSprites_,
            .selection = selection_,
            .landmarks = landmarks_,
            .hud = *hud_};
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
int32_t SceneMainField::MsgProc(const std::string& name, int32_t event, UIElement* /*sender*/) {
    return clicks_->OnWidgetEvent(name, event);
}

void SceneMainField::OnPopupResult(const std::string& command) { popupAnswers_->Answer(command); }

void SceneMainField::AnswerPopup(const std::string& command) { OnPopupResult(command); }

bool SceneMainField::IsOwnTownOnShow() const { return IsShown() && !IsFriendFieldMode(); }

RanchOnTileObjectInstance* SceneMainField::FindObject(uint32_t objectId) const {
    return objects_.GetObjectById(objectId);
}

FieldObjectData* SceneMainField::ObjectRecord(uint32_t objectId) const {
    const RanchOnTileObjectInstance* object = objects_.GetObjectById(objectId);
    return object != nullptr ? object->record : nullptr;
}

std::optional<UIPoint> SceneMainField::ObjectImagePosition(uint32_t objectId) const {
    const RanchOnTileObjectInstance* object = objects_.GetObjectById(objectId);
    if (object == nullptr || object->mainImage == nullptr) return std::nullopt;
    return object->mainImage->GetPosition();
}

void SceneMainField::RemoveObjectChild(int32_t objectNo, std::string_view child) {
    RanchOnTileObjectInstance* object = objects_.FindObjectByRecordNo(objectNo);
    if (object != nullptr && object->HasChildElement(child)) object->RemoveChildElement(child);
}

void SceneMainField::RefreshResourcePanel() {
    hud_->RefreshResourcePanel();
    if (RanchOnTileObjectInstance* mailbox = objects_.GetObjectById(landmarks_.mailboxId))
        RefreshMailBalloon(*mailbox, IsFriendFieldMode(), selection_.Mode());
}

void SceneMainField::RefreshFeedButton(int32_t dragonLevel) {
    const UIPanel* bar = hud_->GetSubPanel(EUGDragonSelect);
    UIElement* button = bar ? bar->GetChild("FeedButton_MainField") : nullptr;
    const DataManager* store = GetDataManager();
    if (button == nullptr || store == nullptr) return;
    auto* sprite = dynamic_cast<UISpriteBox*>(SceneManager::FindChildByName(button, "button_sprite", true));
    UIElement* count = SceneManager::FindChildByName(button, "heart_count", true);
    const auto row = store->dragonLevels.find(dragonLevel);
    if (dragonLevel >= store->maxDragonLevel || row == store->dragonLevels.end()) {
        if (sprite != nullptr) sprite->GetSprite().SetMotion("mana3");
        if (count != nullptr) count->SetText("");
        field_hud::SeatFeedPrice(*button, false);
        return;
    }
    const int32_t cost = row->second.heart_eat_cnt;
    if (sprite != nullptr) sprite->GetSprite().SetMotion("mana");
    if (count != nullptr) count->SetNumber(-static_cast<int64_t>(cost));
    field_hud::SeatFeedPrice(*button, true);
    const TownObject* own = GameStateManager::Get().GetMyTown();
    field_hud::TintPriceButton(*button, own != nullptr && own->hearts >= cost);
}

void SceneMainField::OnImageLoaded(int64_t account, const std::string& image, int32_t tag) {
    if (IsShown()) profileImages_->OnImageLoaded(account, image, tag);
}

void SceneMainField::RefreshObjectBalloons() {
    // Closing the menus drops the placement order, and a field left placing would then have nothing
    // to place, no edit buttons and no way back: a placement under way ends as its cancel ends it.
    if (selection_.Mode() == kFieldMoveOne) {
        townEdit_->CancelPlacement();
        return;
    }
    balloons_->RefreshObjectBalloons();
}

void SceneMainField::CloseMenusAfterReply() {
    // One request is in flight at a time and some go without "Loading", so the player may be placing
    // or moving something when another request's reply lands; a placement's own request may already
    // be queued behind it. Ending the hold here would show a cancel while the store places, charges
    // or moves: the hold ends by its own reply or the player's own tap instead.
    if (selection_.Mode() == kFieldMoveOne || selection_.Mode() == kFieldEditTown) return;
    RefreshObjectBalloons();
}

void SceneMainField::CloseDragonMenu() { balloons_->CloseDragonMenu(); }

UIElement* SceneMainField::FindWidget(std::string_view name) const {
    return SceneManager::FindChildByName(this, name, true);
}

void SceneMainField::MoveRewardsToField() { TownRewardManager::Get().MoveRewardsToField(*this); }

void SceneMainField::EnterTownEdit() { SetEditMode(kFieldEditTown); }

bool SceneMainField::OnAnimationEnd(Drawable* animated) {
    effects_->OnAnimationEnd(animated);
    return true;
}

uint32_t SceneMainField::GetDragonSpriteId(int32_t dragonNo) const { return dragonSprites_.IdOf(dragonNo); }

void SceneMainField::Reset() {
    ForgetAccount();
    cameraResetPending_ = true;
    savedCameraX_ = kHomeCameraX;
    savedCameraY_ = kHomeCameraY;
    savedZoom_ = 1.0f;
    friendList_->ForgetScroll();
    visitorList_->ForgetScroll();
    researchList_.ForgetScroll();
    enemyList_.ForgetScrolls();
    batches_->Clear();
    placement_.Clear();
}

void SceneMainField::ForgetAccount() {
    eventQueue_.Clear();
    startFlags_.Forget();
    marks_.Forget();
}

// Home from a friend's town: the helps of the last second go out for that friend first.
void SceneMainField::ReturnHome() {
    if (batches_->Helps().opened != -1) batches_->FlushArbeitBatch();
    GameStateManager::Get().visiting = false;
    cameraResetPending_ = true;
    SceneManager::Get().ReplaceScene(kSceneName);
}

void SceneMainField::CloseUnlockTilePanel() { lockedLand_->CloseBalloon(); }

bool SceneMainField::IsFriendFieldMode() const { return GameStateManager::Get().visiting; }

void SceneMainField::SelectObject(uint32_t id) {
    TintObject(objects_.GetObjectById(selection_.ObjectId()), kNoTint);
    selection_.SetObjectId(id);
    TintObject(objects_.GetObjectById(id), kSelectedTint);
}
