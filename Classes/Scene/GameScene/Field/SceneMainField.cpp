#include "Scene/GameScene/Field/SceneMainField.h"

#include <algorithm>
#include <cstddef>
#include <initializer_list>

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
#include "Scene/GameScene/Field/RanchOnTileObjectInstance.h"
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
#include "State/FieldObjectData.h"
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

// What the scene hands each part it builds, one step a part. Each step names only members declared
// above the part it makes (CheckBuildOrder holds that), so every part handed is already built.
struct SceneMainField::PartTargets {
    static FieldBalloons::Targets Balloons(SceneMainField& f) {
        return {.world = f.WorldParts(),
                .eventQueue = f.eventQueue_,
                .batches = *f.batches_,
                .placementOrder = f.placementOrder_,
                .menuParent = f};
    }
    static QuestMoments::Targets Quests(SceneMainField& f) {
        return {.scene = f,
                .eventQueue = f.eventQueue_,
                .questStrip = *f.questStrip_,
                .sidePanels = *f.sidePanels_};
    }
    static FieldEventRunner::Targets EventRunner(SceneMainField& f) {
        return {.scene = f,
                .selection = f.selection_,
                .eventQueue = f.eventQueue_,
                .startFlags = f.startFlags_,
                .objects = f.objects_,
                .hud = *f.hud_,
                .quests = f.quests_,
                .questStrip = *f.questStrip_,
                .balloons = *f.balloons_};
    }
    static FieldPlacement::Targets Placement(SceneMainField& f) {
        return {.order = f.placementOrder_,
                .objects = f.objects_,
                .selection = f.selection_,
                .dragonSprites = f.dragonSprites_,
                .scene = f,
                .balloons = *f.balloons_,
                .sidePanels = *f.sidePanels_};
    }
    static TownEditMode::Targets TownEdit(SceneMainField& f) {
        return {.scene = f,
                .selection = f.selection_,
                .objects = f.objects_,
                .hud = *f.hud_,
                .placement = f.placement_,
                .balloons = *f.balloons_,
                .marks = f.marks_,
                .dragonSprites = f.dragonSprites_,
                .menuParent = f};
    }
    static FieldMenuRequests::Targets MenuRequests(SceneMainField& f) {
        return {.selection = f.selection_, .hud = *f.hud_, .scene = f, .dragonBalloon = *f.balloons_};
    }
    static FieldPopupAnswers::Targets PopupAnswers(SceneMainField& f) {
        return {.scene = f,
                .selection = f.selection_,
                .hud = *f.hud_,
                .menuRequests = *f.menuRequests_,
                .friendList = *f.friendList_,
                .questInfo = *f.questInfo_,
                .sidePanels = *f.sidePanels_};
    }
    static FieldDragonMenu::Targets DragonMenu(SceneMainField& f) {
        return {.scene = f,
                .panel = f,
                .objects = f.objects_,
                .dragonSprites = f.dragonSprites_,
                .selection = f.selection_,
                .countdowns = f.countdowns_,
                .batches = *f.batches_,
                .hud = *f.hud_};
    }
    static FieldEffects::Targets Effects(SceneMainField& f) {
        return {.panel = f,
                .objects = f.objects_,
                .dragonSprites = f.dragonSprites_,
                .medal = f.medal_,
                .hud = *f.hud_};
    }
    static FieldTapDispatch::Targets Taps(SceneMainField& f) {
        return {.world = f.WorldParts(),
                .batches = *f.batches_,
                .eventRunner = f.eventRunner_,
                .lockedLand = *f.lockedLand_,
                .balloons = *f.balloons_,
                .dragonMenu = *f.dragonMenu_,
                .effects = *f.effects_,
                .sidePanels = *f.sidePanels_,
                .friendList = *f.friendList_};
    }
    static FieldTouchInput::Targets Touch(SceneMainField& f) {
        return {.world = f.WorldParts(),
                .lockedLand = *f.lockedLand_,
                .townEdit = *f.townEdit_,
                .balloons = *f.balloons_,
                .taps = *f.taps_,
                .friendList = *f.friendList_};
    }
    static FieldMenuButtons::Targets MenuButtons(SceneMainField& f) {
        return {.scene = f,
                .selection = f.selection_,
                .landmarks = f.landmarks_,
                .hud = *f.hud_,
                .marks = f.marks_,
                .objects = f.objects_,
                .questInfo = *f.questInfo_,
                .questStrip = *f.questStrip_,
                .sidePanels = *f.sidePanels_,
                .popupAnswers = *f.popupAnswers_,
                .townEdit = *f.townEdit_,
                .balloons = *f.balloons_};
    }
    static FieldDragonButtons::Targets DragonButtons(SceneMainField& f) {
        return {.scene = f,
                .selection = f.selection_,
                .hud = *f.hud_,
                .objects = f.objects_,
                .dragonSprites = f.dragonSprites_,
                .batches = *f.batches_,
                .effects = *f.effects_,
                .enemyList = f.enemyList_,
                .researchList = f.researchList_,
                .menuRequests = *f.menuRequests_,
                .taps = *f.taps_,
                .balloons = *f.balloons_};
    }
    static FieldClickDispatch::Targets Clicks(SceneMainField& f) {
        return {.menus = MenuButtons(f),
                .dragons = DragonButtons(f),
                .friendList = *f.friendList_,
                .visitorList = *f.visitorList_,
                .lockedLand = *f.lockedLand_};
    }

    // A member is built before every member declared after it (all of them are private, so later
    // ones lie at higher offsets): each part must lie after every member it is handed above, in the
    // constructor or in its default initialiser.
    static constexpr bool AfterAll(std::size_t part, std::initializer_list<std::size_t> handed) {
        return std::all_of(handed.begin(), handed.end(),
                           [part](std::size_t member) { return member < part; });
    }
    static void CheckBuildOrder();
};

// offsetof on a class with virtual members is supported by both compilers the project builds with;
// only their warning about it is silenced, for the order checks alone.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
#define DT_AT(member) offsetof(SceneMainField, member)
// What WorldParts hands.
#define DT_WORLD DT_AT(hud_), DT_AT(objects_), DT_AT(dragonSprites_), DT_AT(selection_), DT_AT(landmarks_)
void SceneMainField::PartTargets::CheckBuildOrder() {
    static_assert(AfterAll(DT_AT(countdowns_), {DT_AT(objects_), DT_AT(selection_), DT_AT(hud_)}));
    static_assert(AfterAll(DT_AT(arrows_), {DT_AT(objects_), DT_AT(dragonSprites_), DT_AT(selection_)}));
    static_assert(
        AfterAll(DT_AT(balloons_), {DT_WORLD, DT_AT(eventQueue_), DT_AT(batches_), DT_AT(placementOrder_)}));
    static_assert(AfterAll(DT_AT(lockedLand_), {DT_AT(objects_), DT_AT(selection_)}));
    static_assert(AfterAll(DT_AT(researchList_), {DT_AT(hud_)}) &&
                  AfterAll(DT_AT(enemyList_), {DT_AT(hud_)}));
    static_assert(AfterAll(DT_AT(visitorList_), {DT_AT(hud_)}) &&
                  AfterAll(DT_AT(friendList_), {DT_AT(hud_), DT_AT(visitorList_)}));
    static_assert(AfterAll(DT_AT(questStrip_), {DT_AT(hud_)}) &&
                  AfterAll(DT_AT(questInfo_), {DT_AT(hud_), DT_AT(questStrip_)}));
    static_assert(AfterAll(DT_AT(sidePanels_),
                           {DT_AT(hud_), DT_AT(questStrip_), DT_AT(questInfo_), DT_AT(friendList_)}));
    static_assert(AfterAll(DT_AT(profileImages_), {DT_AT(hud_), DT_AT(friendList_), DT_AT(visitorList_)}));
    static_assert(AfterAll(DT_AT(quests_), {DT_AT(eventQueue_), DT_AT(questStrip_), DT_AT(sidePanels_)}));
    static_assert(AfterAll(DT_AT(eventRunner_),
                           {DT_AT(selection_), DT_AT(eventQueue_), DT_AT(startFlags_), DT_AT(objects_),
                            DT_AT(hud_), DT_AT(quests_), DT_AT(questStrip_), DT_AT(balloons_)}));
    static_assert(AfterAll(DT_AT(placement_), {DT_AT(placementOrder_), DT_AT(objects_), DT_AT(selection_),
                                               DT_AT(dragonSprites_), DT_AT(balloons_), DT_AT(sidePanels_)}));
    static_assert(
        AfterAll(DT_AT(townEdit_), {DT_AT(selection_), DT_AT(objects_), DT_AT(hud_), DT_AT(placement_),
                                    DT_AT(balloons_), DT_AT(marks_), DT_AT(dragonSprites_)}));
    static_assert(AfterAll(DT_AT(menuRequests_), {DT_AT(selection_), DT_AT(hud_), DT_AT(balloons_)}));
    static_assert(
        AfterAll(DT_AT(popupAnswers_), {DT_AT(selection_), DT_AT(hud_), DT_AT(menuRequests_),
                                        DT_AT(friendList_), DT_AT(questInfo_), DT_AT(sidePanels_)}));
    static_assert(AfterAll(DT_AT(dragonMenu_), {DT_AT(objects_), DT_AT(dragonSprites_), DT_AT(selection_),
                                                DT_AT(countdowns_), DT_AT(batches_), DT_AT(hud_)}));
    static_assert(
        AfterAll(DT_AT(effects_), {DT_AT(objects_), DT_AT(dragonSprites_), DT_AT(medal_), DT_AT(hud_)}));
    static_assert(AfterAll(
        DT_AT(taps_), {DT_WORLD, DT_AT(batches_), DT_AT(eventRunner_), DT_AT(lockedLand_), DT_AT(balloons_),
                       DT_AT(dragonMenu_), DT_AT(effects_), DT_AT(sidePanels_), DT_AT(friendList_)}));
    static_assert(AfterAll(DT_AT(touch_), {DT_WORLD, DT_AT(lockedLand_), DT_AT(townEdit_), DT_AT(balloons_),
                                           DT_AT(taps_), DT_AT(friendList_)}));
    static_assert(AfterAll(DT_AT(clicks_), {DT_AT(selection_),    DT_AT(landmarks_),    DT_AT(hud_),
                                            DT_AT(marks_),        DT_AT(objects_),      DT_AT(dragonSprites_),
                                            DT_AT(batches_),      DT_AT(questInfo_),    DT_AT(questStrip_),
                                            DT_AT(sidePanels_),   DT_AT(popupAnswers_), DT_AT(townEdit_),
                                            DT_AT(balloons_),     DT_AT(effects_),      DT_AT(enemyList_),
                                            DT_AT(researchList_), DT_AT(menuRequests_), DT_AT(taps_),
                                            DT_AT(friendList_),   DT_AT(visitorList_),  DT_AT(lockedLand_)}));
}
#undef DT_WORLD
#undef DT_AT
#pragma GCC diagnostic pop

SceneMainField::SceneMainField()
    : Scene(kSceneName),
      hud_(std::make_unique<FieldHud>(*this, *this)),
      countdowns_(objects_, selection_, *hud_),
      batches_(std::make_unique<FieldBatchBook>()),
      balloons_(std::make_unique<FieldBalloons>(PartTargets::Balloons(*this))),
      lockedLand_(std::make_unique<LockedLandTaps>(*this, objects_, selection_)),
      researchList_(*this, *hud_),
      enemyList_(*this, *hud_),
      visitorList_(std::make_unique<FieldVisitorList>(*hud_)),
      friendList_(std::make_unique<FieldFriendList>(*hud_, *visitorList_)),
      questStrip_(std::make_unique<FieldQuestStrip>(*this, *hud_)),
      questInfo_(std::make_unique<FieldQuestInfo>(*hud_, *questStrip_, &PutQuestConditionPicture)),
      sidePanels_(std::make_unique<FieldSidePanels>(*hud_, *questStrip_, *questInfo_, *friendList_)),
      profileImages_(std::make_unique<FieldProfileImages>(*hud_, *friendList_, *visitorList_)),
      quests_(PartTargets::Quests(*this)),
      eventRunner_(PartTargets::EventRunner(*this)),
      placement_(PartTargets::Placement(*this)),
      townEdit_(std::make_unique<TownEditMode>(PartTargets::TownEdit(*this))),
      menuRequests_(std::make_unique<FieldMenuRequests>(PartTargets::MenuRequests(*this))),
      popupAnswers_(std::make_unique<FieldPopupAnswers>(PartTargets::PopupAnswers(*this))),
      dragonMenu_(std::make_unique<FieldDragonMenu>(PartTargets::DragonMenu(*this))),
      effects_(std::make_unique<FieldEffects>(PartTargets::Effects(*this))),
      taps_(std::make_unique<FieldTapDispatch>(PartTargets::Taps(*this))),
      touch_(std::make_unique<FieldTouchInput>(PartTargets::Touch(*this))),
      clicks_(std::make_unique<FieldClickDispatch>(PartTargets::Clicks(*this))) {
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

bool SceneMainField::IsOwnTownOnShow() const { return IsShown() && !IsFriendFieldMode(); }

FieldObjectData* SceneMainField::ObjectRecord(uint32_t objectId) const {
    const RanchOnTileObjectInstance* object = objects_.GetObjectById(objectId);
    return object != nullptr ? object->record : nullptr;
}

std::optional<UIPoint> SceneMainField::DragonImagePosition(int32_t dragonNo) const {
    const RanchOnTileObjectInstance* object = objects_.GetObjectById(dragonSprites_.IdOf(dragonNo));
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

void SceneMainField::CloseMenusOfChangedObject(int32_t recordNo) {
    const RanchOnTileObjectInstance* selected = objects_.GetObjectById(selection_.ObjectId());
    if (selected == nullptr || selected->record == nullptr || selected->record->number != recordNo) return;
    CloseMenusAfterReply();
}

void SceneMainField::CloseObjectMenus() {
    RefreshObjectBalloons();
    balloons_->CloseDragonMenu();
    lockedLand_->CloseBalloon();
}

UIElement* SceneMainField::FindWidget(std::string_view name) const {
    return SceneManager::FindChildByName(this, name, true);
}

void SceneMainField::MoveRewardsToField() { TownRewardManager::Get().MoveRewardsToField(*this); }

void SceneMainField::EnterTownEdit() { SetEditMode(kFieldEditTown); }

bool SceneMainField::OnAnimationEnd(Drawable* animated) {
    effects_->OnAnimationEnd(animated);
    return true;
}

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

bool SceneMainField::IsFriendFieldMode() const { return GameStateManager::Get().visiting; }

void SceneMainField::SelectObject(uint32_t id) {
    TintObject(objects_.GetObjectById(selection_.ObjectId()), kNoTint);
    selection_.SetObjectId(id);
    TintObject(objects_.GetObjectById(id), kSelectedTint);
}
