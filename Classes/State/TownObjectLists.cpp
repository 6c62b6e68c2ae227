// The town's list readers: lairs, mating requests, items, dragon balls, collection items and the
// tournament entry.
#include <algorithm>
#include <string>

#include "App/PropertyTree.h"
#include "App/StringUtil.h"
#include "Data/DataManager.h"
#include "State/ReplyReading.h"
#include "State/TownObject.h"
#include "State/TownScreenCalls.h"

namespace {

int32_t MaxPartsGradeOf(const CostumeParts& parts) {
    const DataManager* store = GetDataManager();
    return store ? store->GetMaxPartsGrade(parts) : 1;
}

// The hatchling rule of a dragon row that has no record of its own.
bool IsHatchlingRow(const PropertyTree& row) {
    // Levels below 3 count as hatchlings, and a flag of 1 forces it at a higher level: level 5
    // with the flag at 1 is a hatchling, level 3 with the flag at 0 is not.
    return row.GetInt("LEVEL") < 3 || row.GetInt("CASH_ITEM_FORCE_HATCHLING") == 1;
}

}  // namespace

LairData LairData::FromRow(const PropertyTree& row) {
    LairData lair;
    lair.lairNo = row.GetInt("LAIR_NO");
    lair.from = row.GetInt("FROM");
    // The row gives seconds, the record keeps milliseconds.
    lair.completeTimeMs = SecondsToMs(row.GetInt("COMPLETE_TIME"));
    lair.race = row.GetInt("RACE");
    lair.level = row.GetInt("LEVEL");
    lair.costume = ReadCostumeParts(row);
    lair.partsPrice = ReadPartsPrice(row);
    // The grade is derived from the costume, not sent with the row, so the costume must be read
    // first. Without master tables it is 1.
    lair.partsGrade = MaxPartsGradeOf(lair.costume);
    return lair;
}

// `towns` may be null, and both dragon blocks are optional: whatever the reply leaves out keeps
// the record's default.
MatingData MatingData::FromRow(const PropertyTree& row, const PropertyTree* towns) {
    MatingData mating;
    mating.requestNo = row.GetInt("REQUEST_NO");
    mating.lairNos.push_back(row.GetInt("LAIR_NO"));
    // Further lairs of the request are numbered from 2, and the first missing key ends them: a row
    // with LAIR_NO, LAIR2_NO and LAIR4_NO yields two lairs.
    for (int k = 2;; ++k) {
        const std::string key = "LAIR" + std::to_string(k) + "_NO";
        if (!row.HasKey(key)) break;
        mating.lairNos.push_back(row.GetInt(key));
    }
    mating.ownDragonNo = row.GetInt("DRAGON_NO");
    mating.partnerAccount = row.GetInt("TO_ACCOUNT_NO");
    mating.partnerTownNo = row.GetInt("TO_TOWN_NO");
    // The partner's dragon number is taken only together with its description; the account and
    // town numbers above are read either way.
    if (const PropertyTree* partner = row.GetObject("TO_DRAGON_INFO")) {
        mating.partnerDragonNo = row.GetInt("TO_DRAGON_NO");
        mating.partnerDragonName = partner->GetString("NAME");
        mating.partnerDragonRace = partner->GetInt("RACE");
        mating.partnerDragonHatchling = IsHatchlingRow(*partner);
        mating.partnerCostume = ReadCostumeParts(*partner);
    }
    if (const PropertyTree* own = row.GetObject("MY_DRAGON_INFO")) {
        mating.ownDragonInfoPresent = true;
        mating.ownDragonName = own->GetString("NAME");
        mating.ownDragonRace = own->GetInt("RACE");
        mating.ownDragonHatchling = IsHatchlingRow(*own);
        mating.ownCostume = ReadCostumeParts(*own);
    }
    if (towns) {
        // The town table is keyed by the account number written as text.
        if (const PropertyTree* town = towns->GetObject(std::to_string(mating.partnerAccount))) {
            mating.partnerNickname = town->GetString("NickName");
        }
    }
    return mating;
}

TournamentRecord TournamentRecord::FromObject(const PropertyTree& tournament) {
    TournamentRecord record;
    record.buildingNo = tournament.GetInt("FOBJECT_NO");
    record.bestDragonRace = tournament.GetInt("BEST_DRAGON_RACE");
    record.bestDragonBallId = tournament.GetInt("BEST_DRAGON_BALL_ID");
    record.tryGold = tournament.GetInt("TRY_GOLD");
    record.endDate = tournament.GetInt64("END_DATE");
    record.enteredDragonNo = tournament.GetInt("DRAGON_NO");
    record.dragonRank = tournament.GetInt("DRAGON_RANK");
    return record;
}

// A building number of -1 is allowed; the other three fields must be zero or more. FromObject does
// not apply this test itself.
bool TournamentRecord::IsSound() const {
    return buildingNo >= -1 && tryGold >= 0 && endDate >= 0 && enteredDragonNo >= 0;
}

// The list is checked before anything is cleared, so a refused list leaves the kept lairs and
// their count as they were. Clearing does not touch the mating records.
bool TownObject::LoadLairList(const PropertyTree& tree, bool clear) {
    if (!tree.IsListOfAtMost("LAIR_LIST", kMaxLairRows)) return false;
    if (clear) {
        lairs.clear();
        lairNoList.clear();
    }
    const int32_t size = tree.GetArraySize("LAIR_LIST");
    // `added` is measured against the lair map, `repeated` against the number list. A full list of
    // lairs 1, 2, 2, 3 gives 4 - 1 = 3; lairs 3 and 4 added to a kept 1, 2, 3 raise the count from
    // 3 to 4.
    int32_t added = 0;
    int32_t repeated = 0;
    TownScreenCalls::Get().SetShownHatcheryTotal(tree.GetInt("TOTAL"));
    for (int32_t i = 0; i < size; ++i) {
        const PropertyTree* row = tree.GetObject("LAIR_LIST", i);
        if (!row) continue;
        LairData lair = LairData::FromRow(*row);
        // This test must come before the record is stored below, or no lair would ever count as
        // new.
        if (lairs.find(lair.lairNo) == lairs.end()) ++added;
        // A lair is one page of the hatchery and one lair of the count, however often a list
        // names it: the rows merge into the kept ones.
        if (std::find(lairNoList.begin(), lairNoList.end(), lair.lairNo) == lairNoList.end())
            lairNoList.push_back(lair.lairNo);
        else
            ++repeated;
        lairs[lair.lairNo] = lair;
    }
    // A full list is the count of lairs; a list that adds to the kept ones (a treasure box's new
    // lair) counts only the lairs it brings, since the kept records need not be all the town holds.
    lairCount = clear ? size - repeated : lairCount + added;
    return true;
}

// An unknown number creates a default record; neither the lair-number list nor the lair count
// changes with it.
LairData& TownObject::GetOrAddLair(int32_t lairNo) { return lairs[lairNo]; }

MatingData& TownObject::GetOrAddMating(int32_t lairNo) { return matings[lairNo]; }

// Each container is searched on its own, so a leftover list entry or mating record goes even when
// the lair map did not hold the number.
bool TownObject::RemoveLair(int32_t lairNo) {
    const bool held = lairs.erase(lairNo) > 0;
    const auto listed = std::find(lairNoList.begin(), lairNoList.end(), lairNo);
    if (listed != lairNoList.end()) lairNoList.erase(listed);
    // Only this lair's copy goes: after removing lair 4 of a request for lairs 4 and 7, the record
    // under 7 remains and still names 4.
    matings.erase(lairNo);
    return held;
}

void TownObject::LoadMatingList(const PropertyTree& tree, bool clear) {
    if (clear) matings.clear();
    const PropertyTree* towns = tree.GetObject("TOWN");
    for (int32_t i = 0, size = tree.GetArraySize("MATING_LIST"); i < size; ++i) {
        const PropertyTree* row = tree.GetObject("MATING_LIST", i);
        if (!row) continue;
        const MatingData mating = MatingData::FromRow(*row, towns);
        // Each lair of a request gets its own copy, so a change made through one lair does not
        // reach the others. A later request naming the same lair replaces the earlier one.
        for (int32_t lairNo : mating.lairNos) matings[lairNo] = mating;
    }
}

bool TownObject::LoadInventory(const PropertyTree& tree, bool clear) {
    if (!tree.IsListOfAtMost("INVEN", kMaxInventoryRows)) return false;
    if (clear) ClearItems();
    for (int32_t i = 0, size = tree.GetArraySize("INVEN"); i < size; ++i) {
        const PropertyTree* row = tree.GetObject("INVEN", i);
        // A missing row ends the reading, unlike in the lair list, where it is skipped; the items
        // read so far stay and the result is still true.
        if (!row) break;
        auto item = std::make_unique<InventoryItem>();
        item->id = row->GetInt("ID");
        item->kind = row->GetInt("KIND");
        item->count = row->GetInt("COUNT");
        // Ids are listed in the reply's order here; RebuildItemIdList later replaces that with the
        // map's ascending order.
        itemIdList.push_back(item->id);
        items[item->id] = std::move(item);
    }
    return true;
}

// Clearing comes first, so with `clear` set a reply without the ball object leaves the town with
// no balls.
void TownObject::LoadDragonBalls(const PropertyTree& tree, bool clear) {
    if (clear) ClearDragonBalls();
    const PropertyTree* balls = tree.GetObject("DRAGON_BALL");
    if (!balls) return;
    std::vector<std::string> keys;
    balls->GetKeys(keys);
    for (const std::string& key : keys) {
        int32_t id = 0;
        // Balls come as an object, not an array: the key is the ball's id and the value its count,
        // so "12": 3 means three of ball 12. A key that is no number is skipped.
        if (!ParseDecimal(key, id)) continue;
        dragonBalls[id] = std::make_unique<ItemCount>(ItemCount{id, balls->GetInt(key)});
        dragonBallIdList.push_back(id);
    }
}

// This list always replaces the kept one, but only after it passed the check.
bool TownObject::LoadCollectionItems(const PropertyTree& tree) {
    if (!tree.IsListOfAtMost("COLLECTION_ITEMS", kMaxCollectionItemRows)) return false;
    ClearCollectionItems();
    for (int32_t i = 0, size = tree.GetArraySize("COLLECTION_ITEMS"); i < size; ++i) {
        const PropertyTree* row = tree.GetObject("COLLECTION_ITEMS", i);
        if (!row) break;
        const int32_t id = row->GetInt("COLLECTION_ITEM_ID");
        collectionItems[id] = std::make_unique<ItemCount>(ItemCount{id, row->GetInt("CNT")});
        collectionIdList.push_back(id);
    }
    return true;
}

// A reply without an entry still stores a default record, so the pointer is not null afterwards.
// The previous record is freed, so pointers to it must not be kept across this call.
void TownObject::LoadTournament(const PropertyTree& tree) {
    const PropertyTree* entry = tree.GetObject("TOURNAMENT");
    tournament =
        std::make_unique<TournamentRecord>(entry ? TournamentRecord::FromObject(*entry) : TournamentRecord{});
}
