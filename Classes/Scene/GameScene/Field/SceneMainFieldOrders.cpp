// Updates other screens and replies make to the town field: the spots of dragons away, and the
// collection building's mark.
#include <charconv>
#include <string>

#include "App/UserSettingsStore.h"
#include "Data/DataManager.h"
#include "Network/RequestBuilders.h"
#include "Scene/GameScene/Common/RewardItemList.h"
#include "Scene/GameScene/Field/DragonSprite.h"
#include "Scene/GameScene/Field/FieldBalloons.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/Field/TownRewardManager.h"
#include "State/DragonData.h"
#include "State/FieldObjectData.h"
#include "State/GameStateManager.h"
#include "State/InventoryItem.h"
#include "State/TournamentRecord.h"
#include "State/TownObject.h"
#include "UI/Drawable.h"
#include "UI/SceneLoading.h"
#include "UI/SceneManager.h"
#include "UI/Sprite.h"

namespace {

constexpr const char* kCollectionBookScene = "Collection";

// The last stored count; damaged text counts as none seen.
int32_t StoredCollectionCount() {
    const std::string text = GetUserSetting("COLLECTION_COUNT");
    int32_t count = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
    return error == std::errc{} && end == text.data() + text.size() ? count : 0;
}

}  // namespace

// On the collection book the plain mark follows the count; elsewhere a count grown past the stored one
// puts up the animated mark once, else the plain mark follows the count.
void SceneMainField::UpdateCollectionNewMark() {
    DataManager* data = GetDataManager();
    if (data == nullptr) return;
    const int32_t completable = data->CountCompletableCollections();
    RanchOnTileObjectInstance* building =
        GameStateManager::Get().visiting ? nullptr
                                         : own_.objects.GetObjectById(own_.landmarks.collectionBuildingId);
    const Scene* top = SceneManager::Get().GetTopScene();
    if (top != nullptr && top->GetName() == kCollectionBookScene) {
        if (building != nullptr) Balloons().ShowPlainCollectionMark(*building, completable);
    } else if (StoredCollectionCount() < completable) {
        if (GetUserSetting("COLLECTION_NEW") != "YES") {
            SetUserSetting("COLLECTION_NEW", "YES");
            if (building != nullptr) Balloons().PutUpCollectionBalloon(*building, true);
        }
    } else if (building != nullptr) {
        Balloons().ShowPlainCollectionMark(*building, completable);
    }
    SetUserSettingInt("COLLECTION_COUNT", completable);
}

bool SceneMainField::IsDragonInTournament(int32_t dragonNo) const {
    const GameStateManager& state = GameStateManager::Get();
    const TownObject* own = state.GetMyTown();
    return !state.visiting && own != nullptr && own->IsDragonInTournament(dragonNo);
}

void SceneMainField::AddTournamentDragon(int32_t dragonNo) {
    const TownObject* own = GameStateManager::Get().GetMyTown();
    const DragonData* dragon = own ? own->GetDragonData(dragonNo) : nullptr;
    if (dragon == nullptr) return;
    auto* sprite = dynamic_cast<DragonSprite*>(own_.objects.GetObjectById(own_.dragonSprites.IdOf(dragonNo)));
    if (own->GetFieldObjectOfDragon(dragonNo) != nullptr)
        KeepSpotOfSprite(*dragon, sprite, FieldObjectData::kTournamentKeeperObjectId);
    if (sprite != nullptr && sprite->GetSprite() != nullptr) sprite->GetSprite()->SetPosition(0, 0);
}

RanchOnTileObjectInstance* SceneMainField::BringDragonHome(int32_t dragonNo, bool keeperAtOnce) {
    TownObject* own = GameStateManager::Get().GetMyTown();
    FieldObjectData* home = own ? own->GetFieldObjectOfDragon(dragonNo) : nullptr;
    RanchOnTileObjectInstance* dragon = home ? own_.objects.FindObjectByRecordNo(home->number) : nullptr;
    const int32_t keeperNo = home ? home->placeholderObjectNo : -1;
    if (dragon == nullptr || own->GetFieldObjectData(keeperNo) == nullptr) return nullptr;
    // A keeper whose object could not stand still holds the dragon away: its record alone counts.
    if (RanchOnTileObjectInstance* keeper = own_.objects.FindObjectByRecordNo(keeperNo)) {
        keeper->record = nullptr;
        own_.objects.RemoveObject(keeper->id, keeperAtOnce);
    }
    own->fieldObjects.erase(keeperNo);
    home->placeholderObjectNo = -1;
    own_.objects.TurnObject(dragon->id, home->direction == 1);
    // Standing again, the dragon takes its cells, so nothing else can be placed on its spot.
    own_.objects.PlaceObject({home->posX, home->posY}, dragon);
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
