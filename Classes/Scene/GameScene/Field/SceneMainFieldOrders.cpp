// Updates other screens and replies make to the town field: the collection building's mark.
#include <charconv>
#include <string>

#include "App/UserSettingsStore.h"
#include "Data/DataManager.h"
#include "Network/RequestBuilders.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "State/GameStateManager.h"
#include "State/TournamentRecord.h"
#include "State/TownObject.h"
#include "UI/SceneManager.h"

namespace {

constexpr const char* kCollectionBalloon = "CollectionBalloon";
constexpr const char* kCollectionBookScene = "Collection";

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
        if (building.HasChildElement(kCollectionBalloon)) building.RemoveChildElement(kCollectionBalloon);
    } else if (!building.HasChildElement(kCollectionBalloon)) {
        PutUpCollectionBalloon(building, false);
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
            if (building != nullptr) PutUpCollectionBalloon(*building, true);
        }
    } else if (building != nullptr) {
        ShowPlainCollectionMark(*building, completable);
    }
    SetUserSettingInt("COLLECTION_COUNT", completable);
}

bool SceneMainField::IsDragonInTournament(int32_t dragonNo) const {
    const GameStateManager& state = GameStateManager::Get();
    const TownObject* own = state.GetMyTown();
    if (state.visiting || own == nullptr || !own->tournament) return false;
    return own->tournament->enteredDragonNo == dragonNo && own->GetTournamentState() != 0;
// The request of the order at the preview's cell and turn; the reply commits the preview.
void SceneMainField::ConfirmPendingPlacement() {
    const RanchOnTileObjectInstance* preview = objects.GetObjectById(pending.previewObjectId);
    if (preview == nullptr) return;
    const int32_t x = preview->cell.x;
    const int32_t y = preview->cell.y;
    const int32_t direction = pending.flipped;
    int queued = 0;
    switch (pending.kind) {
        case 0:
            if (objects.CanPlaceObject(preview->id, preview->cell, preview->IsMirrored(), true))
                queued = RequestShopBuyNPlace(pending.shopId, x, y, direction);
            break;
        case 1:
            queued = RequestLairPlace(pending.lairNo, pending.name, x, y, direction);
            break;
        case 2:
            queued = RequestShopBuyNPlaceDragon(pending.shopId, x, y, direction, pending.name);
            break;
        case 3:
            queued = RequestInvenPlace(pending.masterObjectId, x, y, direction);
            break;
        case 4:
            queued = RequestDragonGetDragonInven(pending.dragonNo, x, y, direction);
            break;
        default:
            break;
    }
    if (queued != 0) SceneManager::Get().OpenScene("Loading");
}
