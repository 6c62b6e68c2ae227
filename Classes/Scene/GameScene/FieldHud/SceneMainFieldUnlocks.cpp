// Requests of the building and dragon menus that spend or start something on the server: the
// building upgrade, the cash unlocks of a harvest, a transfer lab and a research, and the start of
// a research. The buttons and the popup answers call these and nothing else. None goes out twice
// for one object or dragon while the first is unanswered (a double tap would pay twice or let the
// second reply replace the wrong object); another object's request is queued behind it and leaves
// once the first is answered. A cash unlock never goes out for a timer that has ended, and a
// research start changes the town only once its request is queued.
#include <optional>

#include "App/Clock.h"
#include "App/LocalizedTextTable.h"
#include "Data/DataManager.h"
#include "Graphics/Camera.h"
#include "Graphics/RCTexture.h"
#include "Network/NetworkUnit.h"
#include "Network/ProtocolId.h"
#include "Network/RequestBuilders.h"
#include "Scene/GameScene/FieldHud/CashUnlockPrices.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "State/ResearchTrailTable.h"
#include "State/DragonData.h"
#include "State/FieldObjectData.h"
#include "State/GameStateManager.h"
#include "State/MasterRows.h"
#include "State/TownObject.h"
#include "UI/SceneManager.h"

namespace {

constexpr int32_t kCameraAboveDragon = 50;

bool Unanswered(int32_t messageId, std::string_view key, int32_t target) {
    return NetworkUnit::Get().IsUnansweredFor(messageId, key, target);
}

DragonData* OwnDragon(int32_t dragonNo) {
    const TownObject* own = GameStateManager::Get().GetMyTown();
    return own ? own->GetDragonData(dragonNo) : nullptr;
}

const FieldObjectData* OwnRecord(int32_t objectNo) {
    const TownObject* own = GameStateManager::Get().GetMyTown();
    return own != nullptr ? own->GetFieldObjectData(objectNo) : nullptr;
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
    if (upgrade == nullptr || Unanswered(ProtocolId::FieldUpgrade, "f", record->number)) return 0;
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

int32_t SceneMainField::SendHarvestUnlock(int32_t objectNo) {
    const FieldObjectData* record = OwnRecord(objectNo);
    if (record == nullptr || record->HasMasterTag("/harvest_unlock_disable/")) return 0;
    if (Unanswered(ProtocolId::FieldHarvestUnlock, "n", record->number)) return 0;
    const std::optional<int32_t> price = CashUnlockPrices::Harvest(*record);
    return price ? RequestFieldHarvestUnlock(record->number, *price) : 0;
}

int32_t SceneMainField::SendTransferUnlock(int32_t objectNo) {
    const FieldObjectData* record = OwnRecord(objectNo);
    return record != nullptr ? SendLabUnlock(*record) : 0;
}

int32_t SceneMainField::SendLabUnlock(const FieldObjectData& lab) {
    if (Unanswered(ProtocolId::SpreadUnlock, "f", lab.number)) return 0;
    const std::optional<int32_t> price = CashUnlockPrices::Transfer(lab);
    return price ? RequestSpreadUnlock(lab.number, *price) : 0;
}

int32_t SceneMainField::SendResearchUnlock() {
    const DragonData* dragon = OwnDragon(selectedDragonNo);
    if (dragon == nullptr || Unanswered(ProtocolId::ResearchUnlock, "dn", dragon->number)) return 0;
    const std::optional<int32_t> price = CashUnlockPrices::Research(*dragon);
    if (!price) return 0;
    const int queued = RequestResearchUnlock(dragon->number, *price);
    if (queued != 0) SceneManager::Get().OpenScene("Loading");
    return queued;
}

// The dragon leaves for the research building at once; its home spot is kept for its return. A
// dragon that is away at a research or the tournament already, or whose start is still unanswered,
// starts nothing: the menu closes with the first start, so a quick second tap finds no dragon at all.
int32_t SceneMainField::StartResearch(int32_t buildingNo, int32_t researchId) {
    DragonData* dragon = OwnDragon(selectedDragonNo);
    if (dragon == nullptr || dragon->researchId != -1 || IsDragonInTournament(dragon->number) ||
        Unanswered(ProtocolId::ResearchStart, "dn", dragon->number))
        return 0;
    const int queued = RequestResearchStart(dragon->number, buildingNo, researchId);
    // The town follows the server: a start that did not go out leaves the dragon at home.
    if (queued == 0) return queued;
    dragon->researchId = researchId;
    ResearchTrailTable& trail = ResearchTrailTable::Get();
    if (trail.AssignDragon(dragon->number, buildingNo, 0) != 0)
        KeepDragonSpot(*dragon, objects.GetObjectById(GetDragonSpriteId(dragon->number)), FieldObjectData::kResearchKeeperObjectId);
    PlaceDragonSprites();
    dragon->researchEndMs =
        GetServerTimeMs() + trail.TakeStartSeconds(dragon->number, researchId) * kMsPerSecond;
    ShowSubPanel(EUGResearchList, false, true);
    // The sprites were seated again: the dragon's object is looked up anew.
    const RanchOnTileObjectInstance* walker = objects.GetObjectById(GetDragonSpriteId(dragon->number));
    if (walker != nullptr && walker->mainImage != nullptr) {
        const UIPoint at = walker->mainImage->GetPosition();
        GetFieldCamera().SetPosition({at.x, at.y - kCameraAboveDragon}, true);
        GetFieldCamera().SetZoom(focusZoom);
    }
    CloseDragonMenu();
    return queued;
}
