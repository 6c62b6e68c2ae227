/*
 * Runs the hatchery screen: it pages through the own town's eggs, draws each with its parents and
 * turns clicks into questions, requests or other scenes. OnInit builds the widgets, and
 * RefreshLairList, called at once or by the lair list reply, copies the town's lair numbers into
 * pageList and shows the page at pageIndex. OnUpdate then follows that egg's timer. Hatching at
 * once, dropping and expanding first open a two-button box and note the lair or expansion step it
 * concerns; the answer comes back through AnswerPopup and is sent only while that note still
 * matches.
 */
#include "Scene/GameScene/Breeding/SceneMatingResult.h"

#include <cstdio>
#include <memory>

#include "App/Clock.h"
#include "App/LocalizedTextTable.h"
#include "App/StringUtil.h"
#include "App/TextFormat.h"
#include "App/UserSettingsStore.h"
#include "Data/LairExpandMasterRecord.h"
#include "Data/OBJECT_KIND.h"
#include "Network/NetworkServices.h"
#include "Network/RequestBuilders.h"
#include "Platform/TandrelManager.h"
#include "Scene/GameScene/Breeding/BreedingRules.h"
#include "Scene/GameScene/Common/DragonScreenWidgets.h"
#include "Scene/GameScene/Common/HatcheryExpansion.h"
#include "Scene/GameScene/Dragons/SceneDragonNewName.h"
#include "Scene/GameScene/Field/FieldObjectBalloons.h"
#include "Scene/GameScene/Field/FieldViews.h"
#include "Scene/GameScene/Field/TownOnShow.h"
#include "State/DragonRace.h"
#include "State/GameStateManager.h"
#include "State/TimerFinishPrice.h"
#include "State/TownObject.h"
#include "UI/KeptScene.h"
#include "UI/SceneManager.h"
#include "UI/ShowIfPresent.h"
#include "UI/TutorialManager.h"
#include "UI/UIPanel.h"

using dragon_screens::ChildNamed;

namespace {

constexpr const char* kResultText = "SceneMatingResult";
constexpr const char* kResultLoading = "Loading";
constexpr const char* kOwnParentPanel = "MyDragon_MatingResult";
constexpr const char* kPartnerParentPanel = "YouDragon_MatingResult";
constexpr const char* kEggPanel = "NewDragon_MatingResult";
constexpr const char* kUnlockButton = "UnlockButton_MatingResult";
constexpr const char* kShareText = "幼龙诞生";
constexpr const char* kResultStandMotion = "stand_00";
// The expansion message's buffer held 256 bytes with its terminator.
constexpr size_t kResultOfferLimit = 255;

std::string ResultText(int index) { return ::GetText(kResultText, index); }

// May be null, so entry points check it; the page drawing helpers rely on LairOnShow having found
// a lair in this town first.
TownObject* ResultOwnTown() { return GameStateManager::Get().GetMyTown(); }

// The rubies that hatch an egg due at completeMs now (LAIR_UNLOCK_WEIGHT_MINUTE).
int32_t HatchNowPrice(int64_t completeMs, int64_t nowMs) {
    // The price follows the seconds left, so it is worked out anew for display and again for
    // sending instead of being stored with the egg.
    return CashToFinishTimer(breeding::SecondsLeft(completeMs, nowMs),
                             GameStateManager::Get().constants.lairUnlockWeight);
}

// Takes a null widget, so the results of ChildNamed and GetChild can be passed in unchecked and a
// layout lacking the widget just shows no text.
void PutResultText(UIElement* widget, const std::string& text) {
    if (widget != nullptr) widget->SetText(text);
}

// The wait scene opens only for a return of 1, a request that was queued; otherwise no reply would
// come to close it again.
void OpenResultLoadingWhenQueued(int queued) {
    if (queued == 1) SceneManager::Get().OpenScene(kResultLoading);
}

}  // namespace

SceneMatingResult& SceneMatingResult::Get() { return KeptScene<SceneMatingResult>::Get(); }

void SceneMatingResult::Register(const MatingResultViews& field) {
    // The views are kept before the scene name is registered, so an instance opened through the
    // scene manager already finds its field.
    field_.Keep(field);
    KeptScene<SceneMatingResult>::Register(kSceneName);
}

SceneMatingResult::SceneMatingResult() : Scene(kSceneName) { KeptScene<SceneMatingResult>::Keep(this); }

// Withdraws the pointer that the constructor handed to KeptScene, which would otherwise refer to a
// destroyed scene.
SceneMatingResult::~SceneMatingResult() { KeptScene<SceneMatingResult>::Forget(this); }

void SceneMatingResult::Reset() {
    if (IsShown()) Hide();
    total = 0;
    pageList.clear();
    pageIndex = 0;
    reloadFlag = false;
    listAsked = false;
    updateFlag = false;
    pageShown = false;
    hatchNowPrice = 0;
}

// There are two ways in. A reload, set up by the drop reply, keeps pageIndex and draws from the
// town at once; any other opening starts on page 0 and either waits behind the loading scene for
// the lair list or draws straight away.
void SceneMatingResult::OnInit() {
    if (reloadFlag) {
        updateFlag = true;
        BuildUI();
        RefreshLairList();
        return;
    }
    pageIndex = 0;
    updateFlag = false;
    BuildUI();
    // Without a lair list on its way the pages come from what the town already holds.
    if (listAsked) {
        SceneManager::Get().OpenScene(kResultLoading);
    } else {
        RefreshLairList();
    }
}

void SceneMatingResult::OnHide() {
    // The pages belong to this opening: a question answered after the close finds no egg to act on.
    // The index stays, as a reopening after a drop starts from it.
    pageList.clear();
    // The balloon refresh needs the field, which may not be held when the screen closes.
    if (field_->held()) field_->balloons().RefreshLairBalloon();
}

// Creates the backdrop, the template and the star panel, then blanks whatever depends on a lair,
// so nothing of a page shows before ShowLairPage fills it. It also notes the sprites' layout
// positions, from which the page methods take their offsets.
void SceneMatingResult::BuildUI() {
    SceneManager& manager = SceneManager::Get();
    if (std::unique_ptr<UIElement> backdrop = manager.CreateUIElement("BackScreen", "Background_BackScreen"))
        AddChild(std::move(backdrop), true);
    manager.BuildUITemplate(kSceneName, this);
    for (const char* panelName : {kOwnParentPanel, kPartnerParentPanel}) {
        UIElement* panel = GetChild(panelName);
        PutResultText(ChildNamed(panel, "dragon_name"), "");
        PutResultText(ChildNamed(panel, "town_name"), "");
    }
    UIElement* ownSprite = ChildNamed(GetChild(kOwnParentPanel), "MyDragon_Sprite");
    UIElement* partnerSprite = ChildNamed(GetChild(kPartnerParentPanel), "YouDragon_Sprite");
    ShowOrHideIfPresent(ownSprite, false);
    ShowOrHideIfPresent(partnerSprite, false);
    UIElement* egg = GetChild(kEggPanel);
    UIElement* hatchling = ChildNamed(egg, "NewDragon_Sprite");
    for (const char* name :
         {"NewDragon_Sprite", "waiting_text", "waiting_time", "new_text", "egg_icon", "hatch_image"})
        ShowOrHideIfPresent(ChildNamed(egg, name), false);
    PutResultText(ChildNamed(egg, "lair_id"), "");
    ShowOrHideIfPresent(GetChild(kUnlockButton), false);
    // These starting spots stay fixed while paging. The page methods add their offsets to them and
    // not to the sprite's current position, so shifts do not pile up from page to page.
    if (ownSprite != nullptr) ownSpot = {ownSprite->GetPosition().x, ownSprite->GetPosition().y};
    if (partnerSprite != nullptr)
        partnerSpot = {partnerSprite->GetPosition().x, partnerSprite->GetPosition().y};
    if (hatchling != nullptr) eggY = hatchling->GetPosition().y;
    if (std::unique_ptr<UIElement> stars = manager.CreateUIElement("UtilityUI3", "RankedStarsPanel")) {
        // The star panel becomes a child of the scene and not of the egg panel, so it is placed
        // from the egg's absolute position: an egg panel at (100, 200) puts the stars at (168,
        // 288).
        const UIPoint at = egg != nullptr ? egg->GetAbsolutePosition() : UIPoint{};
        stars->SetPosition(at.x + 68, at.y + 88);
        AddChild(std::move(stars));
    }
    ShowExpansionButton();
}

// Shows one of two buttons, or neither: the offer when a next expansion exists, the completed one
// when upgrades are enabled but no step is left. With upgrades disabled or no own town both stay
// hidden. It runs only from BuildUI, so a new step appears when the screen is built again.
void SceneMatingResult::ShowExpansionButton() {
    UIElement* expand = GetChild("ExpandButton_MatingResult");
    UIElement* complete = GetChild("ExpandCompleteButton_MatingResult");
    const TownObject* own = ResultOwnTown();
    const LairExpandMasterRecord* next = own != nullptr && hatchery::LairUpgradeEnabled()
                                             ? hatchery::NextLairExpansion(own->lairExpandStep)
                                             : nullptr;
    ShowOrHideIfPresent(expand, next != nullptr);
    ShowOrHideIfPresent(complete, next == nullptr && own != nullptr && hatchery::LairUpgradeEnabled());
    if (next == nullptr) return;
    PutResultText(ChildNamed(expand, "lair_expand_title"), FormatText(ResultText(0), next->plus_num));
    // Exactly one currency icon shows; whatever is not cash counts as money here, the same split
    // AskToExpand uses to pick the balance.
    ShowOrHideIfPresent(ChildNamed(expand, "expand_currency_cash"), next->currency_type == CURRENCY_CASH);
    ShowOrHideIfPresent(ChildNamed(expand, "expand_currency_money"), next->currency_type != CURRENCY_CASH);
    PutResultText(ChildNamed(expand, "expand_price"), FormatNumberWithCommas(next->currency_amount, -1));
}

void SceneMatingResult::RefreshLairList() {
    const TownObject* own = ResultOwnTown();
    if (own == nullptr || own->lairs.empty()) {
        // No egg to show: the hatchery and its wait give way instead of staying for good.
        if (IsShown() || SceneManager::Get().IsOnStack(kSceneName)) {
            Net::CloseScene(kResultLoading);
            Net::CloseScene(kSceneName);
        }
        return;
    }
    // This is a copy, so a lair that later leaves the town keeps its page until the next refresh.
    // GetCurrentLairNo therefore checks the town as well as the list.
    pageList = own->lairNoList;
    // Set before the page is drawn, because ShowLairPage fills in the timer or the hatchling only
    // while this flag is set.
    updateFlag = true;
    ShowLairPage();
    Net::CloseScene(kResultLoading);
    ShowFirstVisitHint();
}

void SceneMatingResult::GiveUpFirstOpening() {
    // Once a page has been shown, a failed list leaves the screen open with what it has.
    if (pageShown || !(IsShown() || SceneManager::Get().IsOnStack(kSceneName))) return;
    Net::CloseScene(kResultLoading);
    Net::CloseScene(kSceneName);
}

// Shows the hint once: the stored \"firstmate\" setting blocks it afterwards, and it needs the
// tutorial to hold a \"VisitLairFirst\" action. The setting is written only when the box has been
// shown, so a visit without that action does not use the hint up.
void SceneMatingResult::ShowFirstVisitHint() {
    if (!GetUserSetting("firstmate").empty() || !TutorialManager::Get().HasActionType("VisitLairFirst"))
        return;
    SceneManager::Get().ShowBox(OkNotice(ResultText(15)));
    SetUserSetting("firstmate", "done");
}

int32_t SceneMatingResult::GetCurrentLairNo() const {
    // The index follows the lair total of the replies, so it is checked against the pages held.
    if (pageIndex < 0 || static_cast<size_t>(pageIndex) >= pageList.size()) return -1;
    const int32_t lairNo = pageList[static_cast<size_t>(pageIndex)];
    const TownObject* own = ResultOwnTown();
    // A lair number still on the page list but gone from the town also gives -1, so callers need
    // just one test.
    return own != nullptr && own->lairs.count(lairNo) > 0 ? lairNo : -1;
}

// The pointer leads into the town's own lair map: use it at once and do not keep it across a reply
// that may remove the lair. Later work, such as the pricing callback in SendUnlock, holds the lair
// number instead.
const LairData* SceneMatingResult::LairOnShow() const {
    const int32_t lairNo = GetCurrentLairNo();
    // A number other than -1 proves that the town exists and holds the lair, so neither the
    // dereference nor at() can fail here.
    return lairNo == -1 ? nullptr : &ResultOwnTown()->lairs.at(lairNo);
}

// Draws the page at pageIndex: the counter first, then both parents, the egg and its hatch state.
// If the lair has left the town, only the arrows and the counter are updated and the panels keep
// their former content.
void SceneMatingResult::ShowLairPage() {
    // Set even when the index fails the check below, because MsgProc ignores clicks until then and
    // the close button would stay dead.
    pageShown = true;
    // The page list bounds the index: a total that disagrees with the pages held shows nothing.
    if (pageIndex < 0 || static_cast<size_t>(pageIndex) >= pageList.size()) return;
    ShowOrHideIfPresent(GetChild("LeftButton_MatingResult"), true);
    ShowOrHideIfPresent(GetChild("RightButton_MatingResult"), true);
    // The index counts from 0 and the label from 1: pageIndex 0 with a total of 3 reads \"1 / 3\".
    PutResultText(ChildNamed(GetChild("Background_MatingResult"), "result_index"),
                  "孵化场 ( " + std::to_string(pageIndex + 1) + " / " + std::to_string(total) + " )");
    const LairData* lair = LairOnShow();
    if (lair == nullptr) return;
    ShowOwnParent(lair->lairNo);
    ShowPartnerParent(lair->lairNo);
    ShowEgg(*lair);
    // The egg's state (waiting with its time, or hatched) shows with the page: until the next
    // update step the incubator would otherwise stand as an empty box without a button.
    if (updateFlag) UpdateHatchState();
}

// Fills the own parent's panel from the first source that has it: the details stored in the mating
// record, else the town's dragon with the recorded number, else the deleted icon with blank texts.
// The own town is not checked, since ShowLairPage calls this only after finding a lair in it.
void SceneMatingResult::ShowOwnParent(int32_t lairNo) {
    const TownObject* own = ResultOwnTown();
    const auto found = own->matings.find(lairNo);
    const MatingData* mating = found != own->matings.end() ? &found->second : nullptr;
    UIElement* panel = GetChild(kOwnParentPanel);
    UIElement* sprite = ChildNamed(panel, "MyDragon_Sprite");
    std::string name;
    int32_t race = -1;
    bool hatchling = false;
    CostumeParts parts{};
    // The record's own details win over the town's dragon, so a parent that has left the town can
    // still be drawn.
    if (mating != nullptr && mating->ownDragonInfoPresent) {
        name = mating->ownDragonName;
        race = mating->ownDragonRace;
        hatchling = mating->ownDragonHatchling;
        parts = mating->ownCostume;
    } else if (const DragonData* dragon = mating ? own->GetDragonData(mating->ownDragonNo) : nullptr) {
        name = dragon->name;
        race = dragon->race;
        hatchling = dragon->IsHatchling();
        parts = dragon->costume;
    } else {
        ShowOrHideIfPresent(sprite, false);
        PutResultText(ChildNamed(panel, "dragon_name"), "");
        PutResultText(ChildNamed(panel, "town_name"), "");
        ShowOrHideIfPresent(ChildNamed(panel, "icon_deleted"), true);
        return;
    }
    PutResultText(ChildNamed(panel, "dragon_name"), name);
    PutResultText(ChildNamed(panel, "town_name"), own->nickname);
    ShowOrHideIfPresent(sprite, true);
    ShowOrHideIfPresent(ChildNamed(panel, "icon_deleted"), false);
    dragon_screens::ShowDragonLook(sprite, race, hatchling, parts, kResultStandMotion);
    if (sprite == nullptr) return;
    // The hatchling test comes first, so a young dragon gets the hatchling offset whatever its
    // race. With ownSpot at (100, 200) it stands at (105, 170), while a grown eastern one stands
    // at (85, 200).
    if (hatchling) {
        sprite->SetPosition(ownSpot.x + 5, ownSpot.y - 30);
    } else if (race == kEasternRace) {
        sprite->SetPosition(ownSpot.x - 15, ownSpot.y);
    } else if (race == kWesternRace) {
        sprite->SetPosition(ownSpot.x + 20, ownSpot.y);
    }
}

// Unlike the own parent, the partner is drawn from the mating record alone. An account below 1
// means no partner town, a dragon number below 1 no dragon; either one leads to the deleted icon.
void SceneMatingResult::ShowPartnerParent(int32_t lairNo) {
    const TownObject* own = ResultOwnTown();
    const auto found = own->matings.find(lairNo);
    const MatingData* mating = found != own->matings.end() ? &found->second : nullptr;
    UIElement* panel = GetChild(kPartnerParentPanel);
    UIElement* sprite = ChildNamed(panel, "YouDragon_Sprite");
    const bool partnerTown = mating != nullptr && mating->partnerAccount >= 1;
    // The account test has to come first: it is false for a missing record and so keeps the null
    // pointer from being read.
    if (!partnerTown || mating->partnerDragonNo < 1) {
        PutResultText(ChildNamed(panel, "dragon_name"), "");
        // A known partner town keeps its nickname on the panel even when its dragon is gone.
        PutResultText(ChildNamed(panel, "town_name"), partnerTown ? mating->partnerNickname : "");
        ShowOrHideIfPresent(sprite, false);
        ShowOrHideIfPresent(ChildNamed(panel, "icon_deleted"), true);
        return;
    }
    PutResultText(ChildNamed(panel, "dragon_name"), mating->partnerDragonName);
    PutResultText(ChildNamed(panel, "town_name"), mating->partnerNickname);
    ShowOrHideIfPresent(sprite, true);
    ShowOrHideIfPresent(ChildNamed(panel, "icon_deleted"), false);
    dragon_screens::ShowDragonLook(sprite, mating->partnerDragonRace, mating->partnerDragonHatchling,
                                   mating->partnerCostume, kResultStandMotion);
    if (sprite == nullptr) return;
    // The horizontal offsets mirror those of the own parent, with the opposite sign and the same
    // height change.
    if (mating->partnerDragonHatchling) {
        sprite->SetPosition(partnerSpot.x - 5, partnerSpot.y - 30);
    } else if (mating->partnerDragonRace == kEasternRace) {
        sprite->SetPosition(partnerSpot.x + 15, partnerSpot.y);
    } else if (mating->partnerDragonRace == kWesternRace) {
        sprite->SetPosition(partnerSpot.x - 20, partnerSpot.y);
    }
}

// Prepares the hatchling and its stars but leaves both hidden; UpdateHatchState reveals them once
// the timer has run out. Its look is set up here once per page, so the update step only has to
// switch visibility.
void SceneMatingResult::ShowEgg(const LairData& lair) {
    UIElement* egg = GetChild(kEggPanel);
    UIElement* hatchling = ChildNamed(egg, "NewDragon_Sprite");
    ShowOrHideIfPresent(hatchling, false);
    PutResultText(ChildNamed(egg, "lair_id"), "");
    ShowOrHideIfPresent(ChildNamed(egg, "hatch_image"), true);
    dragon_screens::ShowDragonLook(hatchling, lair.race, true, lair.costume, kResultStandMotion);
    // The hatchling is raised by 10 from its layout height, except an eastern one whose costume
    // entry 4 is not 0. With eggY at 200 the usual height is 190.
    if (hatchling != nullptr)
        hatchling->SetY(
            static_cast<float>(lair.race == kEasternRace && lair.costume[4] != 0 ? eggY : eggY - 10));
    auto* stars = dynamic_cast<UIPanel*>(GetChild("RankedStarsPanel"));
    if (stars != nullptr) {
        SceneManager::Get().SetRankStars(stars, lair.partsGrade, lair.partsPrice);
        stars->Hide();
    }
}

void SceneMatingResult::OnUpdate() {
    if (updateFlag) UpdateHatchState();
}

// Switches the page between waiting and hatched by comparing the egg's end time with the server
// clock. It runs on each update step while updateFlag is set and directly from ShowLairPage, so it
// must stay cheap and bear being repeated.
void SceneMatingResult::UpdateHatchState() {
    const LairData* lair = LairOnShow();
    if (lair == nullptr) return;
    const int64_t now = GetServerTimeMs();
    // The egg counts as ready at the very millisecond it is due: a difference of 0 is ready, 1
    // still waits.
    const bool ready = lair->completeTimeMs - now <= 0;
    UIElement* egg = GetChild(kEggPanel);
    ShowOrHideIfPresent(ChildNamed(egg, "NewDragon_Sprite"), ready);
    ShowOrHideIfPresent(ChildNamed(egg, "new_text"), ready);
    ShowOrHideIfPresent(ChildNamed(egg, "egg_icon"), !ready);
    ShowOrHideIfPresent(ChildNamed(egg, "waiting_text"), !ready);
    ShowOrHideIfPresent(ChildNamed(egg, "waiting_time"), !ready);
    ShowOrHideIfPresent(GetChild("RankedStarsPanel"), ready);
    ShowOrHideIfPresent(GetChild("PlaceButton_MatingResult"), ready);
    UIElement* unlock = GetChild(kUnlockButton);
    ShowOrHideIfPresent(unlock, !ready);
    if (ready) return;
    const int32_t seconds = breeding::SecondsLeft(lair->completeTimeMs, now);
    PutResultText(ChildNamed(egg, "waiting_time"), breeding::WaitText(seconds));
    // Kept for AskToUnlock, which compares the cash with the price last shown; SendUnlock works
    // out a fresh one.
    hatchNowPrice = HatchNowPrice(lair->completeTimeMs, now);
    if (UIElement* price = ChildNamed(unlock, "unlock_price")) price->SetNumber(hatchNowPrice);
}

// Steps round the page list and wraps at both ends; an empty list is left alone, as the modulo
// would divide by zero.
void SceneMatingResult::Page(int32_t step) {
    const auto count = static_cast<int32_t>(pageList.size());
    if (count == 0) return;
    // In C++ the remainder of a negative number is negative or zero, hence the added count. With 3
    // pages, going left from 0 gives -1, then 2; going right from 2 gives 3, then 0.
    pageIndex = ((pageIndex + step) % count + count) % count;
    ShowLairPage();
}

// The first button sends the command back to this scene, where OnPopupResult receives it. The
// second has neither target nor command, so declining triggers nothing here.
void SceneMatingResult::AskTwoButtons(const std::string& message, int confirm, const char* command) {
    SceneManager::Get().ShowBox(
        {.message = message,
         .splitMessage = true,
         .buttons = {{.text = ResultText(confirm), .target = kSceneName, .command = command},
                     {.text = ::GetText("SceneManager.0001")}}});
}

// Returns 1 for events other than clicks and for the buttons handled here, 0 for an unknown name
// or while no page has been shown.
int32_t SceneMatingResult::MsgProc(const std::string& name, int32_t event, UIElement* /*sender*/) {
    if (event != kEventClick) return 1;
    if (!pageShown) return 0;
    if (name == "CloseButton_MatingResult") {
        SceneManager::Get().CloseScene(kSceneName);
    } else if (name == "LeftButton_MatingResult") {
        Page(-1);
    } else if (name == "RightButton_MatingResult") {
        Page(1);
    } else if (name == "PlaceButton_MatingResult") {
        AskToPlace();
    } else if (name == "DropButton_MatingResult") {
        // Noted when the question opens, so that SendDrop can tell whether the answer still
        // concerns the page on show.
        askedLairNo = GetCurrentLairNo();
        AskTwoButtons(ResultText(3), 4, "DropEgg");
    } else if (name == kUnlockButton) {
        AskToUnlock();
    } else if (name == "ExpandButton_MatingResult") {
        AskToExpand();
    } else if (name == "ShareToWXF" || name == "ShareToWXFC") {
        const bool timeline = name == "ShareToWXFC";
        TandrelManager::Get().PostWXShare(timeline ? 1 : 0, kShareText);
        std::fputs(timeline ? "分享到朋友圈" : "分享到朋友聊天", stdout);
    } else {
        return 0;
    }
    return 1;
}

// Sends no request itself: it hands the lair number to the naming scene, or offers the shop when
// the town has no room for another dragon.
void SceneMatingResult::AskToPlace() {
    const TownObject* own = ResultOwnTown();
    const int32_t lairNo = GetCurrentLairNo();
    if (own == nullptr || lairNo == -1) return;
    // A full town already fails: 10 dragons with a limit of 10 lead to the shop question.
    if (own->GetDragonCount() >= own->maxDragon) {
        AskTwoButtons(ResultText(1), 2, "GotoShopLair");
        return;
    }
    SceneDragonNewName& naming = SceneDragonNewName::Get();
    // Mode and lair number are set before the scene opens, so it starts out knowing which egg is
    // being named.
    naming.SetHatchMode();
    naming.lairNo = lairNo;
    SceneManager::Get().OpenScene(SceneDragonNewName::kSceneName);
}

void SceneMatingResult::AskToUnlock() {
    const TownObject* own = ResultOwnTown();
    if (own == nullptr) return;
    // The exact price is enough. The lair is noted only on this branch, since the shop question
    // acts on no egg.
    if (own->cash >= hatchNowPrice) {
        askedLairNo = GetCurrentLairNo();
        AskTwoButtons(ResultText(7), 8, "UnlockMating");
    } else {
        AskTwoButtons(ResultText(5), 6, "GotoShopRuby");
    }
}

// Chooses between three questions: too few rubies, too little gold, or the offer itself. Only the
// offer notes the current step, which SendExpansion later compares with the town's.
void SceneMatingResult::AskToExpand() {
    const TownObject* own = ResultOwnTown();
    const LairExpandMasterRecord* next = own ? hatchery::NextLairExpansion(own->lairExpandStep) : nullptr;
    if (next == nullptr) return;
    if (next->currency_type == CURRENCY_CASH && own->cash < next->currency_amount) {
        AskTwoButtons(ResultText(9), 10, "GotoShopRuby");
    } else if (next->currency_type != CURRENCY_CASH && own->gold < next->currency_amount) {
        AskTwoButtons(ResultText(11), 12, "GotoShopGold");
    } else {
        askedExpandStep = own->lairExpandStep;
        AskTwoButtons(
            CutUtf8(hatchery::ExpansionOffer(ResultText(13), own->lairExpandStep, *next), kResultOfferLimit),
            14, "LairExpand");
    }
}

// Sends the hatch request after checking that the answer fits the page on show. The egg's
// remaining time is read again here, because it went on running while the box was open.
void SceneMatingResult::SendUnlock() {
    const LairData* lair = LairOnShow();
    if (lair == nullptr || !AnswersTheQuestion(lair->lairNo)) return;
    const int64_t now = GetServerTimeMs();
    // An egg that hatched while the question was open costs nothing and needs nothing sent.
    if (lair == nullptr || lair->completeTimeMs - now <= 0) return;
    const int32_t price = HatchNowPrice(lair->completeTimeMs, now);
    // Priced again as it leaves: a slow reply ahead of it may have kept it waiting.
    OpenResultLoadingWhenQueued(
        RequestLairUnlock(lair->lairNo, price, [lairNo = lair->lairNo]() -> std::optional<int32_t> {
            const TownObject* own = ResultOwnTown();
            // The callback captured only the lair number and looks the lair up afresh, since the
            // pointer used above may be gone by then. It gives no price when the lair has left the
            // town or has hatched.
            if (own == nullptr || own->lairs.count(lairNo) == 0) return std::nullopt;
            const int64_t end = own->lairs.at(lairNo).completeTimeMs;
            const int64_t at = GetServerTimeMs();
            if (end - at <= 0) return std::nullopt;
            return HatchNowPrice(end, at);
        }));
}

void SceneMatingResult::SendDrop() {
    const int32_t lairNo = GetCurrentLairNo();
    // The lair test comes first because askedLairNo is also -1 when no question is open, and the
    // two would match.
    if (lairNo != -1 && AnswersTheQuestion(lairNo)) OpenResultLoadingWhenQueued(RequestLairDrop(lairNo));
}

void SceneMatingResult::SendExpansion() {
    const TownObject* own = ResultOwnTown();
    // The question was about this step, asked on this screen: a leftover one does nothing.
    if (!IsShown() || own == nullptr || own->lairExpandStep != askedExpandStep) return;
    // Clearing the note before sending uses the answer up, so a second one finds no matching step.
    // Real steps are not negative, as the upgrade reply refuses those.
    askedExpandStep = -1;
    const LairExpandMasterRecord* next = hatchery::NextLairExpansion(own->lairExpandStep);
    if (next != nullptr)
        OpenResultLoadingWhenQueued(RequestLairUpgrade(next->currency_type, next->currency_amount));
}

bool SceneMatingResult::AnswersTheQuestion(int32_t lairNo) {
    // The page on show is still the one the question was asked on, on a shown screen.
    if (!IsShown() || lairNo != askedLairNo) return false;
    // Each question is good for one answer: a repeated command fails the comparison and sends no
    // second request.
    askedLairNo = -1;
    return true;
}

// Routes a popup's command. The three that change the hatchery need the screen shown or on the
// stack; anything else goes to OpenShopFor, whose result tells whether it was recognised.
bool SceneMatingResult::AnswerPopup(const std::string& command) {
    const bool open = IsShown() || SceneManager::Get().IsOnStack(kSceneName);
    const bool paid = command == "UnlockMating" || command == "DropEgg" || command == "LairExpand";
    // A question outliving the hatchery that asked it sends nothing.
    if (paid && !open) return true;
    if (command == "UnlockMating") {
        SendUnlock();
    } else if (command == "DropEgg") {
        SendDrop();
    } else if (command == "LairExpand") {
        SendExpansion();
    } else {
        return breeding::OpenShopFor(command);
    }
    return true;
}

void SceneMatingResult::OnPopupResult(const std::string& command) { AnswerPopup(command); }
