// The menus' requests: each guarded against a second send while the first is unanswered.
#include "Scene/GameScene/FieldHud/FieldMenuRequests.h"

#include <optional>

#include "App/Clock.h"
#include "App/LocalizedTextTable.h"
#include "Data/DataManager.h"
#include "Data/OBJECT_KIND.h"
#include "Graphics/Camera.h"
#include "Graphics/RCTexture.h"
#include "Network/RequestBuilders.h"
#include "Scene/GameScene/FieldCore/FieldDragonBalloon.h"
#include "Scene/GameScene/FieldCore/FieldSceneCalls.h"
#include "Scene/GameScene/FieldCore/FieldSceneName.h"
#include "Scene/GameScene/FieldCore/FieldSelection.h"
#include "Scene/GameScene/FieldCore/PaidFinishYield.h"
#include "Scene/GameScene/FieldHud/CashUnlockPrices.h"
#include "Scene/GameScene/FieldHud/FieldHud.h"
#include "State/DragonData.h"
#include "State/FieldObjectData.h"
#include "State/GameStateManager.h"
#include "State/MasterRows.h"
#include "State/ResearchTrailTable.h"
#include "State/TownObject.h"
#include "UI/Drawable.h"
#include "UI/SceneManager.h"

namespace {

constexpr int32_t kCameraAboveDragon = 50;

DragonData* OwnDragon(int32_t dragonNo) {
    const TownObject* own = GameStateManager::Get().GetMyTown();
    return own ? own->GetDragonData(dragonNo) : nullptr;
}

const FieldObjectData* OwnRecord(int32_t objectNo) {
    const TownObject* own = GameStateManager::Get().GetMyTown();
    return own != nullptr ? own->GetFieldObjectData(objectNo) : nullptr;
}

}  // namespace

int64_t FieldMenuRequests::OwnAmountOf(int32_t currency) {
    const TownObject* own = GameStateManager::Get().GetMyTown();
    if (own == nullptr) return -1;
    return own->HeldCurrency(currency);
}

void FieldMenuRequests::ShowCurrencyShortPopup(int32_t currency, int32_t firstTextIndex) {
    static constexpr const char* kAnswers[] = {"GotoGoldShop", "GotoCashShop", "GotoEnergyShop",
                                               "GotoHeartShop"};
    if (currency < CURRENCY_GOLD || currency > CURRENCY_HEART) return;
    const int32_t text = firstTextIndex + 2 * currency;
    SceneManager::Get().ShowBox({.message = ::GetText("SceneMainField", text),
                                 .splitMessage = true,
                                 .buttons = {{.text = ::GetText("SceneMainField", text + 1),
                                              .target = kMainFieldSceneName,
                                              .command = kAnswers[currency]},
                                             {.text = ::GetText("SceneManager", 1)}}});
}

FieldObjectData* FieldMenuRequests::SelectedRecord() const {
    return field_.scene.ObjectRecord(field_.selection.ObjectId());
}

int32_t FieldMenuRequests::RequestUpgradeOfSelected() {
    const FieldObjectData* record = SelectedRecord();
    if (record == nullptr || !record->HasMasterTag("/upgrade/")) return 0;
    const FObjectUpgradeMasterRecord* upgrade =
        FindMasterRow(&DataManager::fobjectUpgrades, record->masterObjectId);
    if (upgrade == nullptr) return 0;
    const int64_t owned = OwnAmountOf(upgrade->currency_type);
    if (owned < 0) return 0;
    if (owned < upgrade->currency_amount) {
        ShowCurrencyShortPopup(upgrade->currency_type, 16);
        return 0;
    }
    const int queued = RequestFieldUpgrade(record->number, upgrade->next_fobject_id, upgrade->currency_type,
                                           upgrade->currency_amount);
    if (queued != 0) field_.selection.SetUpgradingObjectId(field_.selection.ObjectId());
    return queued;
}

int32_t FieldMenuRequests::SendHarvestUnlock(int32_t objectNo) {
    const FieldObjectData* record = OwnRecord(objectNo);
    if (record == nullptr || record->HasMasterTag("/harvest_unlock_disable/")) return 0;
    // The building's upgrade, while out, starts its production again: a finish priced before that
    // would be refused. The menu holds 完成 meanwhile; an answer to a question asked earlier waits too.
    if (IsFieldUpgradeUnanswered(objectNo)) return 0;
    const std::optional<int32_t> price = CashUnlockPrices::Harvest(*record);
    if (!price || PaidFinishYield::RefusedAtCap(PaidFinishYield::Harvest(*record), *price)) return 0;
    return RequestFieldHarvestUnlock(record->number, *price, [objectNo] {
        const FieldObjectData* now = OwnRecord(objectNo);
        return now != nullptr ? CashUnlockPrices::Harvest(*now) : std::nullopt;
    });
}

int32_t FieldMenuRequests::SendTransferUnlock(int32_t objectNo) {
    const FieldObjectData* record = OwnRecord(objectNo);
    return record != nullptr ? SendLabUnlock(*record) : 0;
}

int32_t FieldMenuRequests::SendLabUnlock(const FieldObjectData& lab) {
    const std::optional<int32_t> price = CashUnlockPrices::Transfer(lab);
    if (!price) return 0;
    return RequestSpreadUnlock(lab.number, *price, [labNo = lab.number] {
        const FieldObjectData* now = OwnRecord(labNo);
        return now != nullptr ? CashUnlockPrices::Transfer(*now) : std::nullopt;
    });
}

int32_t FieldMenuRequests::SendResearchUnlock() {
    const DragonData* dragon = OwnDragon(field_.selection.DragonNo());
    if (dragon == nullptr) return 0;
    const std::optional<int32_t> price = CashUnlockPrices::Research(*dragon);
    if (!price || PaidFinishYield::RefusedAtCap(PaidFinishYield::Research(*dragon), *price)) return 0;
    const int queued = RequestResearchUnlock(dragon->number, *price, [dragonNo = dragon->number] {
        const DragonData* now = OwnDragon(dragonNo);
        return now != nullptr ? CashUnlockPrices::Research(*now) : std::nullopt;
    });
    if (queued != 0) SceneManager::Get().OpenScene("Loading");
    return queued;
}

// The dragon leaves for the research building at once; its home spot is kept for its return. A
// dragon that is away at a research or the tournament already, or whose start is still unanswered,
// starts nothing: the menu closes with the first start, so a quick second tap finds no dragon at all.
int32_t FieldMenuRequests::StartResearch(int32_t buildingNo, int32_t researchId) {
    DragonData* dragon = OwnDragon(field_.selection.DragonNo());
    if (dragon == nullptr || dragon->researchId != -1 || field_.scene.IsDragonInTournament(dragon->number))
        return 0;
    const int queued = RequestResearchStart(dragon->number, buildingNo, researchId);
    // The town follows the server: a start that did not go out leaves the dragon at home.
    if (queued == 0) return queued;
    dragon->researchId = researchId;
    ResearchTrailTable& trail = ResearchTrailTable::Get();
    if (trail.AssignDragon(dragon->number, buildingNo, 0) != 0)
        field_.scene.KeepDragonSpot(*dragon, FieldObjectData::kResearchKeeperObjectId);
    field_.scene.PlaceDragonSprites();
    dragon->researchEndMs =
        GetServerTimeMs() + trail.TakeStartSeconds(dragon->number, researchId) * kMsPerSecond;
    field_.hud.ShowSubPanel(EUGResearchList, false, true);
    // The sprites were seated again: the dragon's object is looked up anew.
    if (const std::optional<UIPoint> at = field_.scene.DragonImagePosition(dragon->number)) {
        GetFieldCamera().SetPosition({at->x, at->y - kCameraAboveDragon}, true);
        GetFieldCamera().SetZoom(field_.selection.FocusZoom());
    }
    field_.dragonBalloon.CloseDragonMenu();
    return queued;
}
