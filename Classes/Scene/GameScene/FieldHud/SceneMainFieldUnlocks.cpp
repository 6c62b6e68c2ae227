// Requests of the building and dragon menus that spend or start something on the server: the
// building upgrade, the cash unlocks of a harvest, a transfer lab and a research, and the start of
// a research. None goes out twice while the first is unanswered (a double tap would pay twice or
// let the second reply replace the wrong object), a cash unlock never goes out for a timer that
// has ended, and a research start changes the town only once its request is queued.
#include <optional>

#include "App/Clock.h"
#include "App/LocalizedTextTable.h"
#include "Data/DataManager.h"
#include "Graphics/Camera.h"
#include "Graphics/RCTexture.h"
#include "Network/NetworkUnit.h"
#include "Network/ProtocolId.h"
#include "Network/RequestBuilders.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/Quest/ResearchTrailTable.h"
#include "State/DragonData.h"
#include "State/FieldObjectData.h"
#include "State/GameStateManager.h"
#include "State/MasterRows.h"
#include "State/TownObject.h"
#include "UI/SceneManager.h"

namespace {

constexpr int64_t kMsPerSecond = 1000;
constexpr int32_t kResearchKeeperClass = 205;
constexpr int32_t kCameraAboveDragon = 50;

bool Unanswered(int32_t messageId) { return NetworkUnit::Get().IsUnanswered(messageId); }

DragonData* OwnDragon(int32_t dragonNo) {
    const TownObject* own = GameStateManager::Get().GetMyTown();
    return own ? own->GetDragonData(dragonNo) : nullptr;
}

}  // namespace

int64_t SceneMainField::OwnAmountOf(int32_t currency) {
    TownObject* own = GameStateManager::Get().GetMyTown();
    if (own == nullptr) return -1;
    switch (currency) {
        case kGold:
            return own->gold;
        case kCash:
            return own->cash;
        case kEnergy:
            return own->GetCurrentEnergy();
        case kHeart:
            return own->hearts;
        default:
            return -1;
    }
}

void SceneMainField::ShowCurrencyShortPopup(int32_t currency, int32_t firstTextIndex) {
    static constexpr const char* kAnswers[] = {"GotoGoldShop", "GotoCashShop", "GotoEnergyShop",
                                               "GotoHeartShop"};
    if (currency < kGold || currency > kHeart) return;
    const int32_t text = firstTextIndex + 2 * currency;
    SceneManager::Get().ShowPopup(::GetText("SceneMainField", text), ::GetText("SceneMainField", text + 1),
                                  kSceneName, kAnswers[currency], "", ::GetText("SceneManager", 1), "", "",
                                  "");
}

FieldObjectData* SceneMainField::SelectedRecord() const {
    const RanchOnTileObjectInstance* selected = objects.GetObjectById(selectedObjectId);
    return selected ? selected->record : nullptr;
}

int32_t SceneMainField::RequestUpgradeOfSelected() {
    const FieldObjectData* record = SelectedRecord();
    if (record == nullptr || !record->HasMasterTag("/upgrade/")) return 0;
    const FObjectUpgradeMasterRecord* upgrade =
        FindMasterRow(&DataManager::fobjectUpgrades, record->masterObjectId);
    if (upgrade == nullptr || Unanswered(ProtocolId::FieldUpgrade)) return 0;
    const int64_t owned = OwnAmountOf(upgrade->currency_type);
    if (owned < 0) return 0;
    if (owned < upgrade->currency_amount) {
        ShowCurrencyShortPopup(upgrade->currency_type, 16);
        return 0;
    }
    const int queued = RequestFieldUpgrade(record->number, upgrade->next_fobject_id, upgrade->currency_type,
                                           upgrade->currency_amount);
    if (queued != 0) upgradingObjectId = selectedObjectId;
    return queued;
}

int32_t SceneMainField::SendHarvestUnlock() {
    const FieldObjectData* record = SelectedRecord();
    if (record == nullptr || record->HasMasterTag("/harvest_unlock_disable/")) return 0;
    if (Unanswered(ProtocolId::FieldHarvestUnlock)) return 0;
    const std::optional<int32_t> price = HarvestUnlockPrice(*record);
    return price ? RequestFieldHarvestUnlock(record->number, *price) : 0;
}

int32_t SceneMainField::SendTransferUnlock() {
    const FieldObjectData* record = SelectedRecord();
    return record != nullptr ? SendLabUnlock(*record) : 0;
}

int32_t SceneMainField::SendLabUnlock(const FieldObjectData& lab) {
    if (Unanswered(ProtocolId::SpreadUnlock)) return 0;
    const std::optional<int32_t> price = TransferUnlockPrice(lab);
    return price ? RequestSpreadUnlock(lab.number, *price) : 0;
}

int32_t SceneMainField::SendResearchUnlock() {
    const DragonData* dragon = OwnDragon(selectedDragonNo);
    if (dragon == nullptr || Unanswered(ProtocolId::ResearchUnlock)) return 0;
    const std::optional<int32_t> price = ResearchUnlockPrice(*dragon);
    if (!price) return 0;
    const int queued = RequestResearchUnlock(dragon->number, *price);
    if (queued != 0) SceneManager::Get().OpenScene("Loading");
    return queued;
}

int32_t SceneMainField::StartResearch(int32_t buildingNo, int32_t researchId) {
    if (Unanswered(ProtocolId::ResearchStart)) return 0;
    const int32_t dragonNo = selectedDragonNo;
    const int queued = RequestResearchStart(dragonNo, buildingNo, researchId);
    DragonData* dragon = OwnDragon(dragonNo);
    // The town follows the server: a start that did not go out leaves the dragon at home.
    if (queued == 0 || dragon == nullptr) return queued;
    dragon->researchId = researchId;
    ResearchTrailTable& trail = ResearchTrailTable::Get();
    const auto sprite = dragonSprites.find(dragonNo);
    RanchOnTileObjectInstance* dragonObject =
        sprite == dragonSprites.end() ? nullptr : objects.GetObjectById(sprite->second);
    if (trail.AssignDragon(dragonNo, buildingNo, 0) != 0)
        KeepDragonSpot(*dragon, dragonObject, kResearchKeeperClass);
    PlaceDragonSprites();
    int64_t seconds = 0;
    if (const auto forced = trail.forcedResearchTimes.find(researchId);
        forced != trail.forcedResearchTimes.end()) {
        seconds = forced->second;
        trail.forcedResearchTimes.erase(forced);
    } else if (const ResearchMasterRecord* research = FindMasterRow(&DataManager::researches, researchId)) {
        seconds = research->research_time;
    }
    dragon->researchEndMs = GetServerTimeMs() + seconds * kMsPerSecond;
    ShowSubPanel(EUGResearchList, false, true);
    if (dragonObject != nullptr && dragonObject->mainImage != nullptr) {
        const UIPoint at = dragonObject->mainImage->GetPosition();
        GetFieldCamera().SetPosition({at.x, at.y - kCameraAboveDragon}, false);
        GetFieldCamera().SetZoom(focusZoom);
    }
    CloseDragonMenu();
    return queued;
}
