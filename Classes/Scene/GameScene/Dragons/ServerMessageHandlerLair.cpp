/*
 * Settles the placement of a hatched dragon once the server has answered, and holds the helpers
 * that the dragon inventory replies share with it. A good reply is checked as a whole, then the
 * dragon joins the town, its lair is released, its field record is filed and the pending placement
 * is committed. The pending order supplies the lair number, cell and facing, so it has to stay
 * intact until the commit. Refused or damaged replies end the placement and leave the town
 * unchanged.
 */
#include "Scene/GameScene/Dragons/ServerMessageHandlerLair.h"

#include <algorithm>
#include <memory>
#include <string>

#include "App/Clock.h"
#include "App/LocalizedTextTable.h"
#include "App/PropertyTree.h"
#include "Network/NetworkServices.h"
#include "Network/ProtocolId.h"
#include "Network/ReplyDispatchTable.h"
#include "Network/ReplyHandlerSupport.h"
#include "Scene/GameScene/Field/FieldPlacementOrders.h"
#include "Scene/GameScene/Field/FieldViews.h"
#include "Scene/GameScene/Field/RanchOnTileObjectManager.h"
#include "Scene/GameScene/Field/TownOnShow.h"
#include "Scene/GameScene/FieldCore/FieldHudReadouts.h"
#include "State/AccountNotices.h"
#include "State/DragonData.h"
#include "State/FieldObjectData.h"
#include "State/GameStateManager.h"
#include "State/ReplyReading.h"
#include "State/TownObject.h"

namespace {
constexpr int32_t kLairPlaceRefused = -9;
// Credited when the reply has no REWARD_TOWN_XP key; a key holding 0 credits 0.
constexpr int32_t kHatchTownXp = 5;
// A placement's town XP past this is a damaged reply (it is added to the town's XP as it stands).
constexpr int32_t kMaxPlacementTownXp = 1000000;
// The expansion message's buffer held 256 bytes with its terminator.
constexpr size_t kLairMessageLimit = 255;

TownObject* OwnTown() { return GameStateManager::Get().GetMyTown(); }

// The preview object's own cell takes precedence; the order's target cell serves only when no
// object carries the preview's id.
GridCell PendingCell(const PlacedDragonViews& field) {
    const PendingPlacement& order = field.placement().Order();
    if (const RanchOnTileObjectInstance* preview =
            field.town().Objects().GetObjectById(order.previewObjectId))
        return preview->cell;
    return {order.targetX, order.targetY};
}

}  // namespace

// A count of 3 becomes 2, and 0 stays 0.
void TakeOccupiedLair(TownObject& own) { own.lairCount = std::max(0, own.lairCount - 1); }

std::string DragonReplyText(int index) { return GetText(TextKey("ServerMessageHandlerDragon", index)); }

void ShowDragonReplyMessage(const std::string& text) { ShowReplyMessage(text, kLairMessageLimit); }

FieldObjectData* FilePlacedDragonRecord(const PlacedDragonViews& field, TownObject& own,
                                        const PropertyTree& objectRow, int32_t dragonNo) {
    const int32_t number = own.ReadNewFieldObjectNumber(objectRow);
    // Leaves before anything is allocated or filed, so callers that have not checked the number
    // must expect null.
    if (number < 1) return nullptr;
    auto record = std::make_unique<FieldObjectData>();
    record->Load(objectRow);
    // These assignments follow Load on purpose: they replace whatever the row gave for the same
    // fields.
    record->number = number;
    record->masterObjectId = FieldObjectData::kDragonMasterObjectId;
    record->fromServerRow = true;
    record->dragonNo = dragonNo;
    const GridCell cell = PendingCell(field);
    record->posX = cell.x;
    record->posY = cell.y;
    record->direction = field.placement().Order().flipped;
    // Harvest time counts from the moment of filing, by the server's clock.
    record->lastHarvestMs = GetServerTimeMs();
    record->harvestState = FieldObjectData::kHarvestNone;
    // Taken before the move, which empties the unique_ptr. The town owns the record, so the
    // pointer is good only until that entry is replaced or erased.
    FieldObjectData* filed = record.get();
    // A record already filed under this number is destroyed and replaced.
    own.fieldObjects[number] = std::move(record);
    return filed;
}

bool ReadPlacementTownXp(const PropertyTree& data, int32_t absent, int32_t& townXp) {
    // The result is written even when the function returns false, so a caller must test the return
    // value before using it.
    townXp = data.HasKey("REWARD_TOWN_XP") ? data.GetInt("REWARD_TOWN_XP") : absent;
    // Both ends are allowed: 0 and 1000000 pass, -1 and 1000001 do not.
    return townXp >= 0 && townXp <= kMaxPlacementTownXp;
}

int HandleLairPlace(const LairReplyViews& field, ServerMessageHandler&, PropertyTree& reply) {
    // Being a local object, it does its work on every return below, so no branch has to close the
    // loading scene.
    CloseLoadingOnReturn closeLoading;
    const int32_t status = reply.GetInt("S");
    if (status == kLairPlaceRefused) {
        ShowDragonReplyMessage(DragonReplyText(0));
        field.placement().EndPlacement();
        // The player has been told, so 0 keeps the dispatcher from reporting the refusal again.
        return 0;
    }
    if (status != 0) return status;
    const PropertyTree* data = reply.GetObject("D");
    TownObject* own = OwnTown();
    if (data == nullptr || own == nullptr) {
        field.placement().EndPlacement();
        return kDamagedReply;
    }
    // A success without this key brings no dragon; only the museum indicator is refreshed.
    if (!data->HasKey("DRAGON_INFO")) {
        field.hud().RefreshMuseumIndicator();
        return 0;
    }
    const PropertyTree* dragonInfo = data->GetObject("DRAGON_INFO");
    // The key is there but holds no object: the arrival is announced, yet there is no row to file.
    if (dragonInfo == nullptr) {
        PostAccountNotice(AccountNotice::TownDragonAdded);
        field.hud().RefreshMuseumIndicator();
        return 0;
    }
    // Everything the town takes is checked before any of it is filed: a reply without the dragon's
    // field object changes nothing and ends the placement.
    const PropertyTree* objectRow = data->GetObject("FOBJECT_INFO");
    const int32_t dragonNo = ReadServerObjectNumber(*dragonInfo);
    int32_t townXp = 0;
    // The null test guards the dereference further along. All four conditions come before the
    // first change to the town.
    if (objectRow == nullptr || dragonNo < 1 || own->ReadNewFieldObjectNumber(*objectRow) < 1 ||
        !ReadPlacementTownXp(*data, kHatchTownXp, townXp)) {
        field.placement().EndPlacement();
        return kDamagedReply;
    }
    // A dragon already in the town keeps its data as it is; the inventory placement would reload
    // it from the row instead.
    if (own->dragons.count(dragonNo) == 0) {
        auto dragon = std::make_unique<DragonData>();
        dragon->Load(*dragonInfo);
        own->dragons[dragonNo] = std::move(dragon);
    }
    const int32_t lairNo = field.placement().Order().lairNo;
    // -1 means the order names no lair. The occupied count falls only if RemoveLair succeeded, so
    // a lair that is already gone is not counted off twice.
    if (lairNo != -1 && own->RemoveLair(lairNo)) TakeOccupiedLair(*own);
    // Reads the pending order, so it has to run before the commit below.
    FieldObjectData* record = FilePlacedDragonRecord(field, *own, *objectRow, dragonNo);
    field.placement().CommitPlacedDragon(record, true, townXp);
    PostAccountNotice(AccountNotice::TownDragonAdded);
    field.hud().RefreshMuseumIndicator();
    return 0;
}

void RegisterLairReplyHandlers(const LairReplyViews& field) {
    using namespace ProtocolId;
    RegisterReplyHandler(LairPlace, WithField(field, HandleLairPlace));
}
