// Energy regeneration, tile groups and the counting look-ups of a town.
#include <algorithm>
#include <optional>

#include "App/Clock.h"
#include "App/Log.h"
#include "Data/OBJECT_KIND.h"
#include "State/GameStateManager.h"
#include "State/MasterRows.h"
#include "State/TownObject.h"

// The level's energy cap is the one the shop and the rewards judge with (DataManager::CurrencyCap),
// a level the table lacks holding none: a second home with a fallback of its own set the energy of
// such a town to -1.
int32_t TownObject::GetMaxEnergy() const {
    // Having no master data and having no row for the level both end as an empty optional, so
    // either way the cap is 0 and CatchUpEnergy treats a town holding 0 or more as full.
    const DataManager* store = GetDataManager();
    const std::optional<int64_t> cap = store ? store->CurrencyCap(CURRENCY_ENERGY, level) : std::nullopt;
    return static_cast<int32_t>(cap.value_or(0));
}

namespace {

// The outcome of a catch-up: the points held now and the server time in ms when the next one falls
// due, -1 when no timer runs.
struct EnergyCatchUp {
    int32_t energy;
    int64_t nextEnergyTimeMs;
};

// The points due are counted, not added one by one: a damaged energy or timer from the server
// must not turn this into billions of steps.
EnergyCatchUp CatchUpEnergy(const TownObject& town) {
    const int32_t energy = town.energy;
    const int64_t next = town.nextEnergyTimeMs;
    // A negative timer means nothing is regenerating, so the energy stays as it is even below the
    // cap.
    if (next < 0) return {energy, next};
    const int32_t maxEnergy = town.GetMaxEnergy();
    // Energy above the cap is kept, not cut back; only the timer stops.
    if (energy >= maxEnergy) return {energy, -1};
    const int64_t now = GetServerTimeMs();
    if (next > now) return {energy, next};
    // The point at `next` itself is already due, hence the + 1: with next = 1000 and now two
    // periods and 5 ms later, 3 points are due.
    const int64_t due = (now - next) / TownObject::kEnergyPeriodMs + 1;
    // Widened before subtracting, as a very negative energy would overflow 32 bits.
    const int64_t room = static_cast<int64_t>(maxEnergy) - energy;
    // Points beyond the cap are lost and the timer stops: cap 50, energy 48 and 3 due leave room
    // for 2, giving 50 and -1.
    if (due >= room) return {maxEnergy, -1};
    // The timer moves on by whole periods instead of restarting from now, so the part of the
    // current period already waited still counts.
    return {energy + static_cast<int32_t>(due), next + due * TownObject::kEnergyPeriodMs};
}

}  // namespace

// Stores the catch-up in the town. Calling it again is harmless, since the stored timer then lies
// in the future or is -1.
int32_t TownObject::GetCurrentEnergy() {
    const EnergyCatchUp now = CatchUpEnergy(*this);
    energy = now.energy;
    nextEnergyTimeMs = now.nextEnergyTimeMs;
    return energy;
}

// The same figure without storing it, for const callers such as HeldCurrency.
int32_t TownObject::RegeneratedEnergy() const { return CatchUpEnergy(*this).energy; }

int64_t TownObject::HeldCurrency(int32_t currency) const {
    switch (currency) {
        case CURRENCY_GOLD:
            return gold;
        case CURRENCY_CASH:
            return cash;
        case CURRENCY_ENERGY:
            return RegeneratedEnergy();
        case CURRENCY_HEART:
            return hearts;
        default:
            // Sets an unknown currency apart from one of which the town holds 0.
            return -1;
    }
}

int32_t TownObject::GetSecondsToNextEnergy() {
    // The catch-up must come first: it moves a timer already past to the next point, or to -1 at
    // the cap.
    GetCurrentEnergy();
    if (nextEnergyTimeMs < 1) return -1;
    return static_cast<int32_t>(SecondsUntil(nextEnergyTimeMs, GetServerTimeMs()));
}

// Reaching the cap stops the timer; below it the timer is left as it was, and none is started
// here.
void TownObject::SetEnergy(int32_t value, bool allowOverMax) {
    const int32_t maxEnergy = GetMaxEnergy();
    if (value >= maxEnergy) {
        nextEnergyTimeMs = -1;
        if (!allowOverMax) value = maxEnergy;
    }
    energy = value;
}

// Returns -1 for an unknown group, 0 if already unlocked, 4 if the player's own town is below
// far_level, 2 if this town is below prev_town_level, 3 if the preceding group is still locked
// (its id goes to precedingGroup) and 1 if it can be unlocked. Bit 0 of flags skips both level
// checks.
int32_t TownObject::CheckTileGroupUnlock(int32_t groupId, int32_t& precedingGroup, int32_t flags) const {
    precedingGroup = -1;
    const TileGroupMasterRecord* group = FindMasterRow(&DataManager::tileGroups, groupId);
    if (!group) return -1;
    if (unlockedTileGroups.count(groupId)) return 0;
    if ((flags & 1) == 0) {
        const TownObject* own = GameStateManager::Get().GetMyTown();
        if (own && own->level < group->far_level) return 4;
        if (level < group->prev_town_level) return 2;
    }
    const TileGroupMasterRecord* preceding = nullptr;
    int32_t precedingId = -1;
    for (const auto& [id, row] : GetDataManager()->tileGroups) {
        // The preceding group is the one with the highest prev_town_level strictly below this
        // group's. For a group at 8 among levels 3, 5 and 5, the first 5 met wins; groups at the
        // same level never block each other.
        if (row.prev_town_level >= group->prev_town_level) continue;
        if (!preceding || row.prev_town_level > preceding->prev_town_level) {
            preceding = &row;
            precedingId = id;
        }
    }
    if (!preceding || unlockedTileGroups.count(precedingId)) return 1;
    precedingGroup = precedingId;
    return 3;
}

void TownObject::PlaceLockedAreaObjects() {
    const DataManager* store = GetDataManager();
    TownObject* shown = GameStateManager::Get().GetCurrentTown();
    if (!store || !shown) return;
    for (const auto& [groupId, row] : store->tileGroupFObjects) {
        // The locked groups are read from this town, but the objects are added to the town on
        // show.
        if (unlockedTileGroups.count(groupId)) continue;
        auto object = std::make_unique<FieldObjectData>();
        object->masterObjectId = row.fobject_id;
        // A group id holds its column in the last two digits and its row above them, each group
        // being 9 cells wide and high: id 305 with pos 2, 4 lands at x = 5 * 9 + 2 = 47, y = 3 * 9
        // + 4 = 31.
        object->posX = (groupId - (groupId / 100) * 100) * 9 + row.pos_x;
        object->posY = (groupId / 100) * 9 + row.pos_y;
        object->direction = row.dir;
        object->isTileGroupObject = true;
        shown->AddClientFieldObject(std::move(object));
    }
}

int32_t TownObject::ListFieldObjectsOfClass(int32_t masterObjectId, std::vector<int32_t>& out) const {
    out.clear();
    for (const auto& [number, object] : fieldObjects) {
        if (object->masterObjectId == masterObjectId && IsInUnlockedTileGroup(object->posX, object->posY)) {
            out.push_back(number);
        }
    }
    return static_cast<int32_t>(out.size());
}

// Counts through the listing, so both keep to the same rule on unlocked groups.
int32_t TownObject::CountFieldObjectsOfClass(int32_t masterObjectId) const {
    std::vector<int32_t> numbers;
    return ListFieldObjectsOfClass(masterObjectId, numbers);
}

int32_t TownObject::ListFieldObjectsByTag(const std::string& tag, std::vector<int32_t>& out) const {
    out.clear();
    // For this tag an object also matches by its own harvest state, even when its master row lacks
    // the tag.
    const bool harvestable = tag == "/harvestable/";
    for (const auto& [number, object] : fieldObjects) {
        if (object->HasMasterTag(tag) ||
            (harvestable && object->harvestState != FieldObjectData::kHarvestNone))
            out.push_back(number);
    }
    return static_cast<int32_t>(out.size());
}

int32_t TownObject::CountShopBuildings() const {
    const DataManager* store = GetDataManager();
    if (!store) return 0;
    int32_t count = 0;
    for (const auto& [number, object] : fieldObjects) {
        if (!IsInUnlockedTileGroup(object->posX, object->posY)) continue;
        const FieldObjectMasterRecord* row =
            FindMasterRow(&DataManager::fieldObjects, object->masterObjectId);
        // Counts only unique objects that the shop has an entry for, -1 meaning it has none.
        if (!row || !row->is_unique || store->FindShopIdByObjectId(object->masterObjectId) == -1) continue;
        LogPrintf("pFieldObj->idClass -> %d\n", object->masterObjectId);
        ++count;
    }
    return count;
}
