// The loaders that turn reply rows into towns, dragons and field objects.
#include <utility>

#include "App/Log.h"
#include "App/PropertyTree.h"
#include "State/GameStateManager.h"
#include "State/ReplyReading.h"
#include "State/ResearchTrailTable.h"
#include "State/TownObject.h"

namespace {

constexpr const char* kNpcTownNickname = "敏特";

// The town filed under the account, created and filed when missing.
TownObject& FindOrAddTown(std::map<int32_t, std::unique_ptr<TownObject>>& towns, int32_t accountNo) {
    // Indexing files a null pointer for an unknown account; it is filled at once, so the table
    // keeps no empty entry.
    std::unique_ptr<TownObject>& town = towns[accountNo];
    if (!town) town = std::make_unique<TownObject>();
    return *town;
}

// Rows are merged by "NO": a dragon already in the map is loaded in place, so pointers to it stay
// valid, and a number repeated in the list ends with its last row loaded on top. Dragons the list
// leaves out stay unless the caller emptied the map first.
void LoadDragonRows(const PropertyTree& tree, const char* key,
                    std::map<int32_t, std::unique_ptr<DragonData>>& map) {
    for (int32_t i = 0, size = tree.GetArraySize(key); i < size; ++i) {
        const PropertyTree* row = tree.GetObject(key, i);
        if (!row) continue;
        std::unique_ptr<DragonData>& dragon = map[row->GetInt("NO")];
        if (!dragon) dragon = std::make_unique<DragonData>();
        dragon->Load(*row);
    }
}

}  // namespace

void GameStateManager::LoadTown(const PropertyTree& row, bool clearAll) {
    const int32_t accountNo = row.GetInt("NO");
    auto fresh = std::make_unique<TownObject>();
    // A login makes the own town anew: it starts from the purse the player held before the login
    // (none on the run's first), and is filed before its status array is applied, so that the array
    // keeps that purse and the login's presents and level rewards are judged against it, not against
    // the purse that already counts them.
    if (const TownObject* before = GetTown(accountNo);
        clearAll && before != nullptr && accountNo == ownAccountNo)
        fresh->StartFromPurseOf(*before);
    // This destroys the town that the purse was just read from, so it has to come after
    // StartFromPurseOf. All towns go, not only the own one.
    if (clearAll) {
        for (auto& [number, town] : towns) town->Clear();
        towns.clear();
    }
    // Reached with a hit only when nothing was cleared: a known town is updated in place, keeping
    // its dragons and field objects, and the fresh one is discarded.
    if (TownObject* town = GetTown(accountNo)) {
        town->ApplyStatusArray(row);
        return;
    }
    TownObject& filed = *(towns[accountNo] = std::move(fresh));
    filed.ApplyStatusArray(row);
}

// The town must already be filed by LoadTown; rows for an unknown account are dropped silently.
// With clearFirst both maps are emptied, even if the reply carries only one of the two lists.
void GameStateManager::LoadDragons(const PropertyTree& tree, int32_t accountNo, bool clearFirst) {
    TownObject* town = GetTown(accountNo);
    if (!town) return;
    if (clearFirst) {
        town->dragons.clear();
        town->inventoryDragons.clear();
    }
    LoadDragonRows(tree, "DRAGON", town->dragons);
    LoadDragonRows(tree, "DRAGON_IN_INVENTORY", town->inventoryDragons);
}

bool GameStateManager::TownRowsWithinBounds(const PropertyTree& tree) {
    const std::pair<const char*, int32_t> bounds[] = {{"FOBJECT", kMaxFieldObjectRows},
                                                      {"DRAGON", kMaxDragonRows},
                                                      {"DRAGON_IN_INVENTORY", kMaxDragonRows}};
    for (const auto& [key, bound] : bounds) {
        if (!tree.IsListOfAtMost(key, bound)) {
            LogPrintf("Error : %s is no list of at most %d rows\n", key, bound);
            return false;
        }
    }
    return true;
}

void GameStateManager::LoadFieldObjects(const PropertyTree& tree, int32_t accountNo, bool clearFirst) {
    TownObject* town = GetTown(accountNo);
    if (!town) return;
    ResearchTrailTable& trail = ResearchTrailTable::Get();
    if (clearFirst) {
        town->fieldObjects.clear();
        // The trail is keyed by the slot of the town on show, not by accountNo, so the visiting
        // flag has to match the loaded account before this call.
        trail.ClearTown(TownSlot());
    }
    for (int32_t i = 0, size = tree.GetArraySize("FOBJECT"); i < size; ++i) {
        const PropertyTree* row = tree.GetObject("FOBJECT", i);
        // A row that is no object and a row with an unusable number both end as -1, and only that
        // row is skipped.
        const int32_t number = row ? ReadServerObjectNumber(*row) : -1;
        if (number == -1) {
            LogPrintf("Error : field object row %d has no valid number\n", i);
            continue;
        }
        std::unique_ptr<FieldObjectData>& object = town->fieldObjects[number];
        // Indexing has already created the map entry, so this records whether the object is new. A
        // new object whose row fails to load is erased again, leaving no half-loaded entry; one
        // that was there before stays filed.
        const bool added = object == nullptr;
        if (added) object = std::make_unique<FieldObjectData>();
        if (!object->Load(*row)) {
            LogPrintf("Error : field object row %d lies off the town's grid\n", i);
            if (added) town->fieldObjects.erase(number);
            continue;
        }
        // Only a new object is registered, so a later update of the same building does not add it
        // to the trail twice. After clearFirst every object counts as new, which refills the
        // cleared slot.
        if (added && object->HasMasterTag("/research/")) trail.AddBuilding(object->number, TownSlot());
    }
}

bool GameStateManager::LoadSocialTowns(const PropertyTree& tree) {
    // Every list is checked before any is read, so a damaged reply changes nothing; the bounds
    // keep the field's list building (at every opening) short.
    const std::pair<const char*, int32_t> bounds[] = {
        {"NPCS", kMaxNpcRows}, {"FRIEND_LIST", kMaxFriendRows}, {"VISIT_LIST", kMaxVisitorRows}};
    for (const auto& [key, bound] : bounds) {
        if (tree.GetArraySize(key) > bound) {
            LogPrintf("Error : %s holds %d rows, more than %d\n", key, tree.GetArraySize(key), bound);
            return false;
        }
    }
    if (const PropertyTree* voro = tree.GetObject("VORO")) {
        const int32_t accountNo = voro->GetInt("ACCOUNT_NO");
        TownObject& town = FindOrAddTown(towns, accountNo);
        town.LoadTownInfo(*voro, true);
        // Set after LoadTownInfo, so the fixed nickname stands whatever the row loaded.
        town.nickname = kNpcTownNickname;
        npcTowns.insert(accountNo);
    }
    for (const char* key : {"NPCS", "FRIEND_LIST"}) {
        const bool npc = std::string_view(key) == "NPCS";
        for (int32_t i = 0, size = tree.GetArraySize(key); i < size; ++i) {
            const PropertyTree* row = tree.GetObject(key, i);
            // The own account may appear in these lists; its row is skipped so that it cannot
            // overwrite the own town. An account in both lists shares one town, loaded from the
            // friend row last, and stays in npcTowns.
            if (!row || row->GetInt("ACCOUNT_NO") == ownAccountNo) continue;
            const int32_t accountNo = row->GetInt("ACCOUNT_NO");
            FindOrAddTown(towns, accountNo).LoadTownInfo(*row, true);
            if (npc) npcTowns.insert(accountNo);
        }
    }
    // A reply without the key keeps the present visitors, while an empty list clears them.
    if (!tree.HasKey("VISIT_LIST")) return true;
    visitorTowns.clear();
    for (int32_t i = 0, size = tree.GetArraySize("VISIT_LIST"); i < size; ++i) {
        const PropertyTree* row = tree.GetObject("VISIT_LIST", i);
        if (!row || row->GetInt("ACCOUNT_NO") == ownAccountNo) continue;
        auto town = std::make_unique<TownObject>();
        // Visitors live in their own list and are not filed in the town table. The flag tells
        // whether the account is in that table, which by now includes this reply's NPC towns and
        // friends, so this loop must run after theirs.
        town->LoadTownInfo(*row, GetTown(row->GetInt("ACCOUNT_NO")) != nullptr);
        visitorTowns.push_back(std::move(town));
    }
    return true;
}
