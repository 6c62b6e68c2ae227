/*
 * Builds the helpers of the town field scene in seven stages and passes touches, widget events,
 * popup answers and animation ends on to them. Each stage's Make receives the shared state in own_
 * and, after the first, what the earlier stages built, so a helper can refer only to helpers that
 * already exist. What the scene does itself is small: it tints the selected object, finds objects
 * for callers, closes menus after a reply, forgets saved state and leads home from a friend's
 * town. The visiting flag it consults lives in GameStateManager, not in the scene.
 */
#include "Scene/GameScene/Field/SceneMainField.h"

#include "App/Clock.h"
#include "App/UserSettingsStore.h"
#include "Scene/GameScene/Field/FieldBalloons.h"
#include "Scene/GameScene/Field/FieldClickDispatch.h"
#include "Scene/GameScene/Field/FieldDragonMenu.h"
#include "Scene/GameScene/Field/FieldEffects.h"
#include "Scene/GameScene/Field/FieldFeedButton.h"
#include "Scene/GameScene/Field/FieldPlacement.h"
#include "Scene/GameScene/Field/FieldTapDispatch.h"
#include "Scene/GameScene/Field/FieldTouchInput.h"
#include "Scene/GameScene/Field/LockedLandTaps.h"
#include "Scene/GameScene/Field/MailBalloon.h"
#include "Scene/GameScene/Field/QuestConditionPicture.h"
#include "Scene/GameScene/Field/QuestMoments.h"
#include "Scene/GameScene/Field/RanchOnTileObjectInstance.h"
#include "Scene/GameScene/Field/TownEditMode.h"
#include "Scene/GameScene/Field/TownRewardManager.h"
#include "Scene/GameScene/FieldCore/FieldBatchBook.h"
#include "Scene/GameScene/FieldCore/FieldHudWidgets.h"
#include "Scene/GameScene/FieldCore/FieldSelection.h"
#include "Scene/GameScene/FieldHud/FieldHud.h"
#include "Scene/GameScene/FieldHud/FieldMenuRequests.h"
#include "Scene/GameScene/FieldHud/FieldPopupAnswers.h"
#include "Scene/GameScene/FieldPanels/EnemyListPanel.h"
#include "Scene/GameScene/FieldPanels/FieldFriendList.h"
#include "Scene/GameScene/FieldPanels/FieldProfileImages.h"
#include "Scene/GameScene/FieldPanels/FieldQuestInfo.h"
#include "Scene/GameScene/FieldPanels/FieldQuestStrip.h"
#include "Scene/GameScene/FieldPanels/FieldSidePanels.h"
#include "Scene/GameScene/FieldPanels/FieldVisitorList.h"
#include "Scene/GameScene/FieldPanels/ResearchListPanel.h"
#include "State/FieldObjectData.h"
#include "State/GameStateManager.h"
#include "UI/Drawable.h"
#include "UI/KeptScene.h"
#include "UI/SceneManager.h"
#include "UI/UIPanel.h"
#include "UI/UISpriteBox.h"

namespace {

// The selected object is drawn darker.
constexpr UIColor kSelectedTint{0x9B, 0x9B, 0x9B, 0x9B};
constexpr UIColor kNoTint{0xFF, 0xFF, 0xFF, 0xFF};

// Null is accepted because SelectObject passes on whatever the lookup gives, and an id may have no
// object. The main and land pictures are tested one by one, since an object may have either
// without the other.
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

// True only while SceneManager's scene of this name is this very instance; another instance
// registered under the name does not count.
bool SceneMainField::IsHeld() const { return GetSceneMainField() == this; }

const FieldSubPanelSlots* SceneMainField::MenuHud() const { return &own_.hud; }

// own_ takes the scene and parts_ takes own_, so own_ must be declared before parts_ in the class:
// members are initialised in declaration order, whatever order is written here. The steps are
// bound in the body, once both members exist.
SceneMainField::SceneMainField() : Scene(kSceneName), own_(*this), parts_(own_) {
    own_.steps.Bind(*this);
    KeptScene<SceneMainField>::Keep(this);
}

// The first stage takes own alone, so nothing here may need another helper. The entries run in the
// order written, and designated initialisers must follow the order of the struct's fields, so
// moving an entry means moving its field too. A helper that comes to need one of these belongs in
// a later stage.
SceneMainField::Stage1 SceneMainField::Stage1::Make(Own& own) {
    return {
        .countdowns = std::make_unique<FieldCountdowns>(own.objects, own.selection, own.hud),
        .arrows = std::make_unique<FieldArrows>(own.panel, own.objects, own.dragonSprites, own.selection),
        .balloons =
            std::make_unique<FieldBalloons>(FieldBalloons::Targets{.world = own.World(),
                                                                   .eventQueue = own.eventQueue,
                                                                   .batches = own.batches,
                                                                   .placementOrder = own.placementOrder,
                                                                   .menuParent = own.panel}),
        .lockedLand = std::make_unique<LockedLandTaps>(own.panel, own.objects, own.selection),
        .researchList = std::make_unique<ResearchListPanel>(own.panel, own.hud),
        .enemyList = std::make_unique<EnemyListPanel>(own.panel, own.hud),
        .visitorList = std::make_unique<FieldVisitorList>(own.hud),
        .questStrip = std::make_unique<FieldQuestStrip>(own.panel, own.hud),
        .effects = std::make_unique<FieldEffects>(FieldEffects::Targets{.panel = own.panel,
                                                                        .objects = own.objects,
                                                                        .dragonSprites = own.dragonSprites,
                                                                        .medal = own.medal,
                                                                        .hud = own.hud})};
}

// Each of these needs a helper of the first stage: the friend list the visitor list, the quest
// info the quest strip, the menu requests the balloons, and the dragon menu the countdowns. The
// references are taken from the unique_ptrs, so those helpers must not be replaced while these
// live.
SceneMainField::Stage2 SceneMainField::Stage2::Make(Own& own, Built1& b) {
    return {
        .friendList = std::make_unique<FieldFriendList>(own.hud, *b.visitorList),
        .questInfo = std::make_unique<FieldQuestInfo>(own.hud, *b.questStrip, &PutQuestConditionPicture),
        .menuRequests = std::make_unique<FieldMenuRequests>(FieldMenuRequests::Targets{
            .selection = own.selection, .hud = own.hud, .scene = own.scene, .dragonBalloon = *b.balloons}),
        .dragonMenu =
            std::make_unique<FieldDragonMenu>(FieldDragonMenu::Targets{.scene = own.scene,
                                                                       .panel = own.panel,
                                                                       .objects = own.objects,
                                                                       .dragonSprites = own.dragonSprites,
                                                                       .selection = own.selection,
                                                                       .countdowns = *b.countdowns,
                                                                       .batches = own.batches,
                                                                       .hud = own.hud})};
}

// Both entries need the friend list of the second stage, and the side panels its quest info as
// well, so neither can be built sooner. The quest strip and visitor list come from the first
// stage, still reachable through b.
SceneMainField::Stage3 SceneMainField::Stage3::Make(Own& own, Built2& b) {
    return {
        .sidePanels = std::make_unique<FieldSidePanels>(own.hud, *b.questStrip, *b.questInfo, *b.friendList),
        .profileImages = std::make_unique<FieldProfileImages>(own.hud, *b.friendList, *b.visitorList)};
}

// All three take the side panels of the stage before, and none takes another of the three. The
// placement gets the same own.placementOrder that the balloons were given in the first stage, so
// both work on one order.
SceneMainField::Stage4 SceneMainField::Stage4::Make(Own& own, Built3& b) {
    return {.quests = std::make_unique<QuestMoments>(QuestMoments::Targets{.scene = own.scene,
                                                                           .eventQueue = own.eventQueue,
                                                                           .questStrip = *b.questStrip,
                                                                           .sidePanels = *b.sidePanels}),
            .placement =
                std::make_unique<FieldPlacement>(FieldPlacement::Targets{.order = own.placementOrder,
                                                                         .objects = own.objects,
                                                                         .selection = own.selection,
                                                                         .dragonSprites = own.dragonSprites,
                                                                         .scene = own.scene,
                                                                         .steps = own.steps,
                                                                         .balloons = *b.balloons,
                                                                         .sidePanels = *b.sidePanels}),
            .popupAnswers = std::make_unique<FieldPopupAnswers>(
                FieldPopupAnswers::Targets{.scene = own.scene,
                                           .selection = own.selection,
                                           .hud = own.hud,
                                           .menuRequests = *b.menuRequests,
                                           .friendList = *b.friendList,
                                           .questInfo = *b.questInfo,
                                           .sidePanels = *b.sidePanels})};
}

// The event runner waits for the quests and the town edit for the placement, both from the fourth
// stage. Neither refers to the other. Both share the balloons, selection and objects with the
// helpers built before them.
SceneMainField::Stage5 SceneMainField::Stage5::Make(Own& own, Built4& b) {
    return {
        .eventRunner =
            std::make_unique<FieldEventRunner>(FieldEventRunner::Targets{.scene = own.scene,
                                                                         .selection = own.selection,
                                                                         .eventQueue = own.eventQueue,
                                                                         .startFlags = own.startFlags,
                                                                         .objects = own.objects,
                                                                         .hud = own.hud,
                                                                         .quests = *b.quests,
                                                                         .questStrip = *b.questStrip,
                                                                         .balloons = *b.balloons}),
        .townEdit = std::make_unique<TownEditMode>(TownEditMode::Targets{.scene = own.scene,
                                                                         .steps = own.steps,
                                                                         .selection = own.selection,
                                                                         .objects = own.objects,
                                                                         .hud = own.hud,
                                                                         .placement = *b.placement,
                                                                         .balloons = *b.balloons,
                                                                         .lockedLand = *b.lockedLand,
                                                                         .marks = own.marks,
                                                                         .dragonSprites = own.dragonSprites,
                                                                         .menuParent = own.panel})};
}

// Tap handling needs the event runner and the town edit, which exist only after the fifth stage.
// It is kept apart from the next stage because both helpers there take it in turn.
SceneMainField::Stage6 SceneMainField::Stage6::Make(Own& own, Built5& b) {
    return {.taps =
                std::make_unique<FieldTapDispatch>(FieldTapDispatch::Targets{.world = own.World(),
                                                                             .batches = own.batches,
                                                                             .eventRunner = *b.eventRunner,
                                                                             .lockedLand = *b.lockedLand,
                                                                             .balloons = *b.balloons,
                                                                             .dragonMenu = *b.dragonMenu,
                                                                             .effects = *b.effects,
                                                                             .sidePanels = *b.sidePanels,
                                                                             .friendList = *b.friendList,
                                                                             .countdowns = *b.countdowns,
                                                                             .townEdit = *b.townEdit})};
}

// Input comes last, as it reaches into nearly everything built before: touches and clicks both
// hold the tap dispatch of the sixth stage. The click targets are split into a menu group and a
// dragon group; balloons and town edit stand in both, and must stay the same objects in each.
SceneMainField::Stage7 SceneMainField::Stage7::Make(Own& own, Built6& b) {
    return {.touch = std::make_unique<FieldTouchInput>(FieldTouchInput::Targets{.world = own.World(),
                                                                                .steps = own.steps,
                                                                                .lockedLand = *b.lockedLand,
                                                                                .townEdit = *b.townEdit,
                                                                                .balloons = *b.balloons,
                                                                                .taps = *b.taps,
                                                                                .friendList = *b.friendList}),
            .clicks = std::make_unique<FieldClickDispatch>(
                FieldClickDispatch::Targets{.menus = {.world = own.World(),
                                                      .marks = own.marks,
                                                      .questInfo = *b.questInfo,
                                                      .questStrip = *b.questStrip,
                                                      .sidePanels = *b.sidePanels,
                                                      .popupAnswers = *b.popupAnswers,
                                                      .townEdit = *b.townEdit,
                                                      .balloons = *b.balloons},
                                            .dragons = {.world = own.World(),
                                                        .batches = own.batches,
                                                        .effects = *b.effects,
                                                        .enemyList = *b.enemyList,
                                                        .researchList = *b.researchList,
                                                        .menuRequests = *b.menuRequests,
                                                        .taps = *b.taps,
                                                        .balloons = *b.balloons,
                                                        .townEdit = *b.townEdit},
                                            .friendList = *b.friendList,
                                            .visitorList = *b.visitorList,
                                            .lockedLand = *b.lockedLand,
                                            .steps = own.steps})};
}

// Bundles the six things that the balloons, taps, touch input and both click groups need together,
// so that they all work on the same field. Something new that all of them need can be added here
// instead of in each stage.
FieldWorldParts SceneMainField::Own::World() {
    return {.scene = scene,
            .objects = objects,
            .dragonSprites = dragonSprites,
            .selection = selection,
            .landmarks = landmarks,
            .hud = hud};
}

// Both singletons were given a pointer or reference to this scene and can outlive it, so each is
// told to let go. The body runs before the members are destroyed, so the helpers still exist while
// that happens.
SceneMainField::~SceneMainField() {
    TownRewardManager::Get().ForgetOwner(this);
    KeptScene<SceneMainField>::Forget(this);
}

void SceneMainField::OnTouchPress(int32_t touchId, UIPoint screen, int32_t travel) {
    TouchInput().OnTouchPress(touchId, screen, travel);
}

void SceneMainField::OnTouchMove(int32_t touchId, UIPoint screen, int32_t travel) {
    TouchInput().OnTouchMove(touchId, screen, travel);
}

void SceneMainField::OnTouchRelease(int32_t touchId, UIPoint screen, int32_t travel) {
    TouchInput().OnTouchRelease(touchId, screen, travel);
}

void SceneMainField::OnWheel(UIPoint screen, float notches) { TouchInput().OnWheel(screen, notches); }

int32_t SceneMainField::OfferTouchToWidgets(int32_t touchId, UIPoint hud, int32_t phase, int32_t travel) {
    return OfferTouchToChildren(touchId, hud, phase, travel);
}
// The sender is ignored: a click is told apart by widget name and event alone, so two widgets
// sharing a name are handled alike.
int32_t SceneMainField::MsgProc(const std::string& name, int32_t event, UIElement* /*sender*/) {
    return Clicks().OnWidgetEvent(name, event);
}

void SceneMainField::OnPopupResult(const std::string& command) { PopupAnswers().Answer(command); }

// Both conditions count: the answer is false while another scene is shown, and also while the
// field shows a friend's town.
bool SceneMainField::IsOwnTownOnShow() const { return IsShown() && !IsFriendFieldMode(); }

// Null means either that no object has the id or that the object has no record; a caller cannot
// tell which. The pointer belongs to the town's records, which can be replaced, so look it up
// again rather than keep it.
FieldObjectData* SceneMainField::ObjectRecord(uint32_t objectId) const {
    const RanchOnTileObjectInstance* object = own_.objects.GetObjectById(objectId);
    return object != nullptr ? object->record : nullptr;
}

// Goes from the dragon's number to its object id, then to the object and its picture. A dragon
// without an object on the field, or an object without a main picture, gives nullopt. The position
// is the picture's at the time of the call, so it ages as the dragon walks.
std::optional<UIPoint> SceneMainField::DragonImagePosition(int32_t dragonNo) const {
    const RanchOnTileObjectInstance* object = own_.objects.GetObjectById(own_.dragonSprites.IdOf(dragonNo));
    if (object == nullptr || object->mainImage == nullptr) return std::nullopt;
    return object->mainImage->GetPosition();
}

// Takes the number of the object's record, not the manager's object id used by ObjectRecord; the
// two are separate numberings. An unknown number or a child that is not there makes the call do
// nothing.
void SceneMainField::RemoveObjectChild(int32_t objectNo, std::string_view child) {
    RanchOnTileObjectInstance* object = own_.objects.FindObjectByRecordNo(objectNo);
    if (object != nullptr && object->HasChildElement(child)) object->RemoveChildElement(child);
}

void SceneMainField::RefreshResourcePanel() {
    own_.hud.RefreshResourcePanel();
    // The mailbox balloon is brought up to date along with the panel, using the current visiting
    // state and selection mode. A town without a mailbox object refreshes the panel only.
    if (RanchOnTileObjectInstance* mailbox = own_.objects.GetObjectById(own_.landmarks.mailboxId))
        RefreshMailBalloon(*mailbox, IsFriendFieldMode(), own_.selection.Mode());
}

void SceneMainField::RefreshFeedButton(int32_t dragonLevel) {
    // The bar and its button are looked up at each call, and when either is absent nothing
    // happens, so this may be called whether or not the dragon bar is there.
    const UIPanel* bar = own_.hud.GetSubPanel(EUGDragonSelect);
    if (UIElement* button = bar ? bar->GetChild("FeedButton_MainField") : nullptr)
        ShowFeedButton(*button, dragonLevel, FeedMotion::Rest);
}

// Images arrive on their own time; one that lands while the field is not shown is dropped here and
// not kept for later.
void SceneMainField::OnImageLoaded(int64_t account, const std::string& image, int32_t tag) {
    if (IsShown()) ProfileImages().OnImageLoaded(account, image, tag);
}

void SceneMainField::RefreshObjectBalloons() { TownEdit().RefreshObjectBalloons(); }

void SceneMainField::CloseMenusAfterReply() {
    // One request is in flight at a time and some go without "Loading", so the player may be placing
    // or moving something when another request's reply lands; a placement's own request may already
    // be queued behind it. Ending the hold here would show a cancel while the store places, charges
    // or moves: the hold ends by its own reply or the player's own tap instead.
    if (own_.selection.Mode() == kFieldMoveOne || own_.selection.Mode() == kFieldEditTown) return;
    // Reached in every mode but the two above. The menus close as part of the balloon refresh,
    // which the town edit helper carries out.
    RefreshObjectBalloons();
}

// Closes menus only if the change concerns the selected object: with record 12 selected, a change
// to record 15 leaves the open menu alone. A selection without an object or record matches
// nothing. Even on a match the close goes through CloseMenusAfterReply, so an object being placed
// or moved keeps its hold.
void SceneMainField::CloseMenusOfChangedObject(int32_t recordNo) {
    const RanchOnTileObjectInstance* selected = own_.objects.GetObjectById(own_.selection.ObjectId());
    if (selected == nullptr || selected->record == nullptr || selected->record->number != recordNo) return;
    CloseMenusAfterReply();
}

void SceneMainField::CloseObjectMenus() { TownEdit().CloseObjectMenus(); }

UIElement* SceneMainField::FindWidget(std::string_view name) const {
    return SceneManager::FindChildByName(this, name, true);
}

void SceneMainField::MoveRewardsToField() { TownRewardManager::Get().MoveRewardsToField(*this); }

void SceneMainField::EnterTownEdit() { SetEditMode(kFieldEditTown); }

bool SceneMainField::OnAnimationEnd(Drawable* animated) {
    Effects().OnAnimationEnd(animated);
    // The answer is true whatever the effects made of the drawable, so it does not tell whether
    // the animation was one of theirs.
    return true;
}

// Forgets more than ForgetAccount does: also the saved camera and zoom, the scroll places of four
// lists, the batches and the placement. The batches are cleared without being flushed, unlike in
// ReturnHome, so what they had gathered is not sent. A new field that should survive neither kind
// of reset belongs in ForgetAccount, which this calls first.
void SceneMainField::Reset() {
    ForgetAccount();
    cameraResetPending_ = true;
    savedCameraX_ = kHomeCameraX;
    savedCameraY_ = kHomeCameraY;
    savedZoom_ = 1.0f;
    FriendList().ForgetScroll();
    VisitorList().ForgetScroll();
    ResearchList().ForgetScroll();
    EnemyList().ForgetScrolls();
    own_.batches.Clear();
    Placement().Clear();
}

// Drops the queued events, start flags and marks, while the camera, list scrolls, batches and any
// placement stay as they are; Reset clears those.
void SceneMainField::ForgetAccount() {
    own_.eventQueue.Clear();
    own_.startFlags.Forget();
    own_.marks.Forget();
}

// Home from a friend's town: the helps of the last second go out for that friend first.
void SceneMainField::ReturnHome() {
    // An opened value of -1 means there is no batch to send. The flush stands before the visiting
    // flag is cleared, while the game still counts as being in the friend's town.
    if (own_.batches.Helps().opened != -1) own_.batches.FlushArbeitBatch();
    // Cleared before the scene is replaced, so that IsFriendFieldMode already answers for the
    // player's own town when the field is entered again. The scene named below is this one: going
    // home replaces the field with itself.
    GameStateManager::Get().visiting = false;
    cameraResetPending_ = true;
    SceneManager::Get().ReplaceScene(kSceneName);
}

bool SceneMainField::IsFriendFieldMode() const { return GameStateManager::Get().visiting; }

// The old object's tint must go before SetObjectId, because its id is known only from the
// selection. Going from 7 to 9 whitens 7, stores 9 and darkens 9. Selecting the same id again
// whitens and then darkens it, so it ends dark; an id without an object just clears the old tint.
void SceneMainField::SelectObject(uint32_t id) {
    TintObject(own_.objects.GetObjectById(own_.selection.ObjectId()), kNoTint);
    own_.selection.SetObjectId(id);
    TintObject(own_.objects.GetObjectById(id), kSelectedTint);
}
