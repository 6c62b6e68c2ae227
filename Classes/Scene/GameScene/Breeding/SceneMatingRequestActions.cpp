// The mating request screen's buttons and popup answers: the checks before a mating, the mating
// itself (plain or with parts-grade support), ending the cool-downs for cash, the hatchery
// expansion offer, paging through the own dragons, the help popup and the shop redirects.
#include "App/LocalizedTextTable.h"
#include "App/TextFormat.h"
#include "Data/LairExpandMasterRecord.h"
#include "Data/OBJECT_KIND.h"
#include "Network/RequestBuilders.h"
#include "Scene/GameScene/Breeding/BreedingRules.h"
#include "Scene/GameScene/Breeding/SceneMatingRequest.h"
#include "Scene/GameScene/Common/HatcheryExpansion.h"
#include "State/DragonData.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"
#include "UI/SceneCustomPopup.h"
#include "UI/SceneManager.h"

namespace {

constexpr const char* kActionsText = "SceneMatingRequest";
constexpr const char* kActionsLoading = "Loading";
// The expansion offer's buffer held 256 bytes with its terminator.
constexpr size_t kExpansionOfferLimit = 255;

std::string ActionsText(int index) { return ::GetText(kActionsText, index); }

TownObject* ActionsOwnTown() { return GameStateManager::Get().GetMyTown(); }

int32_t ShownTownAccount() {
    const TownObject* shown = GameStateManager::Get().GetCurrentTown();
    return shown ? shown->accountNo : 0;
}

void OpenLoadingWhenQueued(int queued) {
    if (queued == 1) SceneManager::Get().OpenScene(kActionsLoading);
}

}  // namespace

int32_t SceneMatingRequest::MsgProc(const std::string& name, int32_t event, UIElement* /*sender*/) {
    if (event != kEventClick) return 1;
    if (name == "btn_help") {
        if (SceneCustomPopup* popup = SceneManager::Get().GetSceneCustomPopup()) popup->kind = "TransferHelp";
        SceneManager::Get().OpenScene(SceneCustomPopup::kName);
    } else if (name == "RequestButton_MatingRequest" || name == "btn_parts_grade") {
        AskForMating(name == "btn_parts_grade");
    } else if (name == "UnlockButton_MatingRequest") {
        AskForUnlock();
    } else if (name == "CloseButton_MatingRequest" || name == "CancelButton_MatingRequest") {
        SceneManager::Get().CloseScene(kSceneName);
    } else if (name == "MyLeftButton_MatingRequest") {
        Page(-1);
    } else if (name == "MyRightButton_MatingRequest") {
        Page(1);
    } else {
        return 0;
    }
    return 1;
}

void SceneMatingRequest::Page(int32_t step) {
    const auto count = static_cast<int32_t>(myDragonNos.size());
    // An empty list has no page to go to.
    if (count == 0) return;
    myDragonIndex = ((myDragonIndex + step) % count + count) % count;
    RefreshMyDragonPanel();
}

void SceneMatingRequest::AskTwoButtons(int message, int confirm, const char* command,
                                       const std::string& text) {
    SceneManager::Get().ShowBox(
        {.message = text.empty() ? ActionsText(message) : text,
         .splitMessage = true,
         .buttons = {{.text = ActionsText(confirm), .target = kSceneName, .command = command},
                     {.text = ::GetText("SceneManager.0001")}}});
}

void SceneMatingRequest::ShowOneButton(int message) {
    SceneManager::Get().ShowBox(OkNotice(ActionsText(message)));
}

bool SceneMatingRequest::HatcheryFull() const {
    const TownObject* own = ActionsOwnTown();
    return own != nullptr && own->lairCount >= HatcheryCapacity(own->lairExpandStep);
}

bool SceneMatingRequest::MatingChecksPass() {
    TownObject* own = ActionsOwnTown();
    if (own == nullptr) return false;
    if (own->gold < matingGold) {
        AskTwoButtons(0, 1, "GotoShopGold");
        return false;
    }
    if (own->RegeneratedEnergy() < matingEnergy) {
        AskTwoButtons(2, 3, "GotoShopEnergy");
        return false;
    }
    if (!HatcheryFull()) return true;
    if (!hatchery::LairUpgradeEnabled()) {
        ShowOneButton(7);
    } else if (const LairExpandMasterRecord* next = hatchery::NextLairExpansion(own->lairExpandStep)) {
        AskTwoButtons(4, 5, "LairExpand",
                      CutUtf8(hatchery::ExpansionOffer(ActionsText(4), own->lairExpandStep, *next),
                              kExpansionOfferLimit));
    } else {
        ShowOneButton(6);
    }
    return false;
}

void SceneMatingRequest::AskForMating(bool partsGrade) {
    // A pair the screen shows barred (a dragon away, or one with itself) offers nothing to tap.
    if (const std::string barred = PairBarText(); !barred.empty()) {
        SceneManager::Get().ShowBox(OkNotice(barred));
        return;
    }
    if (!MatingChecksPass()) return;
    const DragonData* own = ShownOwnDragon();
    const DragonData* partner = Partner();
    // A partner that left the town on show (or an own dragon that left) has no costume to send.
    if (own == nullptr || partner == nullptr) return;
    sentDragonNo = own->number;
    const std::string costumes = breeding::PartnerCostumeText(partner->costume);
    if (!partsGrade) {
        OpenLoadingWhenQueued(
            RequestMatingRequest(sentDragonNo, ShownTownAccount(), targetDragonNo, costumes, false));
        return;
    }
    const int32_t support = PartsGradeSupportCash();
    const TownObject* town = ActionsOwnTown();
    if (town == nullptr || town->cash < support) {
        AskTwoButtons(8, 9, "GotoShopGold");
        return;
    }
    pendingCostumes = costumes;
    AskTwoButtons(10, 11, "PartsGradeUp", std::to_string(support) + ActionsText(10));
}

void SceneMatingRequest::AskForUnlock() {
    if (const std::string barred = PairBarText(); !barred.empty()) {
        SceneManager::Get().ShowBox(OkNotice(barred));
        return;
    }
    const TownObject* own = ActionsOwnTown();
    if (own != nullptr && own->cash >= unlockPrice) {
        AskTwoButtons(14, 15, "UnlockMating");
    } else {
        AskTwoButtons(12, 13, "GotoShopRuby");
    }
}

void SceneMatingRequest::SendUnlock() {
    const DragonData* own = ShownOwnDragon();
    // Both cool-downs ended while the question was open: there is nothing left to pay for.
    if (own == nullptr || unlockPrice < 1 || !PairBarText().empty()) return;
    sentDragonNo = own->number;
    OpenLoadingWhenQueued(
        RequestMatingUnlock(sentDragonNo, ShownTownAccount(), targetDragonNo, unlockPrice,
                            [ownNo = sentDragonNo, partnerNo = targetDragonNo, ownTown = OwnTownOnShow()] {
                                return breeding::PairRestPrice(ownNo, partnerNo, ownTown);
                            }));
}

void SceneMatingRequest::SendPartsGradeMating() {
    OpenLoadingWhenQueued(
        RequestMatingRequest(sentDragonNo, ShownTownAccount(), targetDragonNo, pendingCostumes, true));
}

void SceneMatingRequest::ExpandHatchery() {
    const TownObject* own = ActionsOwnTown();
    const LairExpandMasterRecord* next = own ? hatchery::NextLairExpansion(own->lairExpandStep) : nullptr;
    if (next == nullptr) return;
    if (next->currency_type == CURRENCY_CASH) {
        if (own->cash < next->currency_amount) {
            AskTwoButtons(16, 17, "GotoShopRuby");
            return;
        }
    } else if (own->gold < next->currency_amount) {
        AskTwoButtons(18, 19, "GotoShopGold");
        return;
    }
    OpenLoadingWhenQueued(RequestLairUpgrade(next->currency_type, next->currency_amount));
}

bool SceneMatingRequest::AnswerPopup(const std::string& command) {
    if (command == "UnlockMating") {
        SendUnlock();
    } else if (command == "PartsGradeUp") {
        SendPartsGradeMating();
    } else if (command == "LairExpand") {
        ExpandHatchery();
    } else {
        return breeding::OpenShopFor(command);
    }
    return true;
}

void SceneMatingRequest::OnPopupResult(const std::string& command) {
    // The pair's questions are answered on the screen that asked: once it has closed, the pair is
    // gone and the answer sends nothing. (The expansion is asked from the lotto box too.)
    if (!IsShown() && (command == "UnlockMating" || command == "PartsGradeUp")) return;
    AnswerPopup(command);
}
