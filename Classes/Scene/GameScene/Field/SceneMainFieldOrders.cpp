// Updates other screens and replies make to the town field: confirming a placement order and
// binding what the server placed, the spots of dragons away, and the collection building's mark.
#include <charconv>
#include <string>

#include "App/LocalizedTextTable.h"
#include "App/Sound/SoundManager.h"
#include "App/UserSettingsStore.h"
#include "Data/DataManager.h"
#include "Network/RequestBuilders.h"
#include "Scene/GameScene/Field/DragonSprite.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/Field/FieldBalloons.h"
#include "Scene/GameScene/Field/TownRewardManager.h"
#include "Scene/GameScene/Shop/RewardItemList.h"
#include "State/DragonData.h"
#include "State/FieldObjectData.h"
#include "State/GameStateManager.h"
#include "State/InventoryItem.h"
#include "State/MasterRows.h"
#include "State/TournamentRecord.h"
#include "State/TownObject.h"
#include "UI/Drawable.h"
#include "UI/SceneLoading.h"
#include "UI/SceneManager.h"
#include "UI/Sprite.h"

namespace {

constexpr const char* kCollectionBookScene = "Collection";
constexpr int32_t kLoadingDelayMs = 2000;

// The placement requests wait behind the busy overlay, which shows itself only after a while.
int32_t WithLoading(int32_t queued) {
    if (queued == 0) return 0;
    if (SceneLoading* loading = SceneManager::Get().GetSceneLoading()) loading->delayMs = kLoadingDelayMs;
    SceneManager::Get().OpenScene("Loading");
    return queued;
}

bool HoldsItem(const TownObject& own, int32_t itemId) {
    const auto item = own.items.find(itemId);
    return item != own.items.end() && item->second && item->second->count > 0;
}

// A shop object that is offered again next to the one just placed: a decoration bought with gold
// that no building rule limits.
bool ShopOrderContinues(const ShopMasterRecord* shop, int32_t classId) {
    if (shop == nullptr || shop->category < 2 || shop->price_type != 0) return false;
    const FieldObjectMasterRecord* row = FindMasterRow(&DataManager::fieldObjects, classId);
    const std::string tags = row ? row->stringid : std::string();
    for (const char* tag : {"/research/", "/spread_lab/", "/ruby_tree/"}) {
        if (tags.find(tag) != std::string::npos) return false;
    }
    return true;
}

// The last stored count; damaged text counts as none seen.
int32_t StoredCollectionCount() {
    const std::string text = GetUserSetting("COLLECTION_COUNT");
    int32_t count = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
    return error == std::errc{} && end == text.data() + text.size() ? count : 0;
}

}  // namespace

// Fewer than one completable collection removes the mark; else a plain one unless one is up.
void SceneMainField::ShowPlainCollectionMark(RanchOnTileObjectInstance& building, int32_t completable) {
    if (completable < 1) {
        if (building.HasChildElement(SceneMainField::kCollectionBalloonName)) building.RemoveChildElement(SceneMainField::kCollectionBalloonName);
    } else if (!building.HasChildElement(SceneMainField::kCollectionBalloonName)) {
        Balloons().PutUpCollectionBalloon(building, false);
    }
}

void SceneMainField::UpdateCollectionNewMark() {
    DataManager* data = GetDataManager();
    if (data == nullptr) return;
    const int32_t completable = data->CountCompletableCollections();
    RanchOnTileObjectInstance* building =
        GameStateManager::Get().visiting ? nullptr : objects.GetObjectById(collectionBuildingId);
    const Scene* top = SceneManager::Get().GetTopScene();
    if (top != nullptr && top->GetName() == kCollectionBookScene) {
        if (building != nullptr) ShowPlainCollectionMark(*building, completable);
    } else if (StoredCollectionCount() < completable) {
        if (GetUserSetting("COLLECTION_NEW") != "YES") {
            SetUserSetting("COLLECTION_NEW", "YES");
            if (building != nullptr) Balloons().PutUpCollectionBalloon(*building, true);
        }
    } else if (building != nullptr) {
        ShowPlainCollectionMark(*building, completable);
    }
    SetUserSettingInt("COLLECTION_COUNT", completable);
}

int32_t SceneMainField::ConfirmPendingPlacement() {
    RanchOnTileObjectInstance* preview = objects.GetObjectById(pending.previewObjectId);
    TownObject* own = GameStateManager::Get().GetMyTown();
    if (fieldMode != kFieldMoveOne || preview == nullptr || own == nullptr) return 0;
    const GridCell at = preview->cell;
    const int32_t direction = pending.flipped;
    switch (pending.kind) {
        case 0: {
            const ShopMasterRecord* shop = FindMasterRow(&DataManager::shopItems, pending.shopId);
            const int64_t owned = shop ? OwnAmountOf(shop->currency_type) : -1;
            if (owned < 0) return 0;
            if (owned < GameStateManager::Get().GetShopItemPrice(pending.shopId)) {
                ShowCurrencyShortPopup(shop->currency_type, 36);
                return 0;
            }
            if (!objects.CanPlaceObject(preview->id, at, direction != 0, true)) return 0;
            return WithLoading(RequestShopBuyNPlace(pending.shopId, at.x, at.y, direction));
        }
        case 1:
            return WithLoading(RequestLairPlace(pending.lairNo, pending.name, at.x, at.y, direction));
        case 2:
            return WithLoading(
                RequestShopBuyNPlaceDragon(pending.shopId, at.x, at.y, direction, pending.name));
        case 3:
            if (!HoldsItem(*own, pending.masterObjectId)) {
                EndPlacement();
                SceneManager::Get().ShowOkPopup(::GetText("SceneMainField", 44), ::GetText("SceneManager", 2),
                                                "", "");
                return 0;
            }
            return WithLoading(RequestInvenPlace(pending.masterObjectId, at.x, at.y, direction));
        case 4:
            if (own->GetDragonCount() < own->maxDragon) {
                return WithLoading(RequestDragonGetDragonInven(pending.dragonNo, at.x, at.y, direction));
            }
            EndPlacement();
            SceneManager::Get().ShowPopup(::GetText("SceneMainField", 45), ::GetText("SceneMainField", 46),
                                          kSceneName, "GotoShopLair", "", ::GetText("SceneManager", 1), "",
                                          "", "");
            return 0;
        default:
            return 0;
    }
}

void SceneMainField::EndPlacement() {
    CloseObjectMenu();
    editedObjectId = kNoObjectId;
    SetEditMode(kFieldNormal);
}

RanchOnTileObjectInstance* SceneMainField::BindPreview(FieldObjectData& record, int32_t dragonNo) {
    RanchOnTileObjectInstance* preview = objects.GetObjectById(pending.previewObjectId);
    if (preview == nullptr) return nullptr;
    preview->record = &record;
    if (auto* dragon = dynamic_cast<DragonSprite*>(preview)) {
        dragon->dragonNo = dragonNo;
        dragonSprites[dragonNo] = preview->id;
    }
    // The preview took no cells while it was dragged; standing now, it takes them as its kind does.
    objects.PlaceObject(preview->cell, preview);
    if (preview->HasChildElement(SceneMainField::kEditPanelName)) preview->RemoveChildElement(SceneMainField::kEditPanelName);
    // Ending the order must not take the object that now stands for the record.
    pending.previewObjectId = kNoObjectId;
    return preview;
}

void SceneMainField::CommitPlacedDragon(FieldObjectData* record, bool success, int32_t townXp) {
    if (!success) return;
    if (record != nullptr) BindPreview(*record, record->dragonNo);
    TownObject* own = GameStateManager::Get().GetMyTown();
    if (townXp > 0 && own != nullptr && record != nullptr) {
        own->townXp += townXp;
        TownRewardManager::Get().AddRewardForObject(record->number, RewardItemList::kTownXp, -1, townXp, 1);
    }
    EndPlacement();
    RefreshResourcePanel();
    RefreshHelpPanels();
    Balloons().RefreshLairBalloon();
}

void SceneMainField::CommitPurchasedObject(int32_t recordNo, int32_t dragonNo) {
    const TownObject* shown = GameStateManager::Get().GetCurrentTown();
    FieldObjectData* record = shown ? shown->GetFieldObjectData(recordNo) : nullptr;
    const ShopMasterRecord* shop = FindMasterRow(&DataManager::shopItems, pending.shopId);
    RanchOnTileObjectInstance* placed = record ? BindPreview(*record, dragonNo) : nullptr;
    const bool dragon = dynamic_cast<DragonSprite*>(placed) != nullptr || pending.masterObjectId == FieldObjectData::kDragonMasterObjectId;
    if (placed != nullptr) {
        const bool building = !dragon && pending.kind == 0 && shop != nullptr && shop->category == 1;
        vesk::SoundManager::Get().PlaySound(building ? "Sound_UI_028" : "Sound_UI_028_1", false);
        if (building) {
            // At the building's anchor on the ground, where the leaf and upgrade effects play too.
            const UIPoint at = placed->GetBasePoint();
            AddEffectSprite("effect_general", "building_effect", at.x, at.y, false, false, 1.0f);
        }
    }
    SelectObject(kNoObjectId);
    editedObjectId = kNoObjectId;
    RefreshResourcePanel();
    const TownObject* own = GameStateManager::Get().GetMyTown();
    bool again = placed != nullptr && !dragon;
    if (pending.kind == 3) again = again && own != nullptr && HoldsItem(*own, pending.masterObjectId);
    if (pending.kind == 0) again = again && ShopOrderContinues(shop, pending.masterObjectId);
    if (pending.kind != 0 && pending.kind != 3) again = false;
    if (!again) {
        EndPlacement();
        return;
    }
    ContinuePlacement(*placed);
}

bool SceneMainField::IsDragonInTournament(int32_t dragonNo) const {
    const GameStateManager& state = GameStateManager::Get();
    const TownObject* own = state.GetMyTown();
    if (state.visiting || own == nullptr || own->tournament == nullptr) return false;
    return own->tournament->enteredDragonNo == dragonNo && own->GetTournamentState() != 0;
}

void SceneMainField::AddTournamentDragon(int32_t dragonNo) {
    const TownObject* own = GameStateManager::Get().GetMyTown();
    const DragonData* dragon = own ? own->GetDragonData(dragonNo) : nullptr;
    if (dragon == nullptr) return;
    const auto entry = dragonSprites.find(dragonNo);
    auto* sprite = entry == dragonSprites.end()
                       ? nullptr
                       : dynamic_cast<DragonSprite*>(objects.GetObjectById(entry->second));
    if (own->GetFieldObjectOfDragon(dragonNo) != nullptr)
        KeepDragonSpot(*dragon, sprite, FieldObjectData::kTournamentKeeperObjectId);
    if (sprite != nullptr && sprite->GetSprite() != nullptr) sprite->GetSprite()->SetPosition(0, 0);
}

RanchOnTileObjectInstance* SceneMainField::BringDragonHome(int32_t dragonNo, bool keeperAtOnce) {
    TownObject* own = GameStateManager::Get().GetMyTown();
    FieldObjectData* home = own ? own->GetFieldObjectOfDragon(dragonNo) : nullptr;
    RanchOnTileObjectInstance* dragon = home ? objects.FindObjectByRecordNo(home->number) : nullptr;
    const int32_t keeperNo = home ? home->placeholderObjectNo : -1;
    if (dragon == nullptr || own->GetFieldObjectData(keeperNo) == nullptr) return nullptr;
    // A keeper whose object could not stand still holds the dragon away: its record alone counts.
    if (RanchOnTileObjectInstance* keeper = objects.FindObjectByRecordNo(keeperNo)) {
        keeper->record = nullptr;
        objects.RemoveObject(keeper->id, keeperAtOnce);
    }
    own->fieldObjects.erase(keeperNo);
    home->placeholderObjectNo = -1;
    objects.TurnObject(dragon->id, home->direction == 1);
    // Standing again, the dragon takes its cells, so nothing else can be placed on its spot.
    objects.PlaceObject({home->posX, home->posY}, dragon);
    return dragon;
}

void SceneMainField::RemoveTournamentDragon(int32_t dragonNo) {
    auto* dragon = dynamic_cast<DragonSprite*>(BringDragonHome(dragonNo, false));
    const TownObject* own = GameStateManager::Get().GetMyTown();
    if (dragon != nullptr && own != nullptr) StandDragon(*own, *dragon);
}

void SceneMainField::ReturnDragonToSpot(int32_t dragonNo) {
    BringDragonHome(dragonNo, true);
    PlaceDragonSprites();
}
