/*
 * Copies the rows of a parsed reply into lasting state: a town's dragons and tile groups, the
 * research trail table and the profile table. Rows are matched to existing records by number, and
 * a row naming a dragon the town does not have is passed over, so the town's dragons must be
 * loaded before the mating receipts and researches are read. The loaders overwrite or add and
 * clear nothing first, so whatever a reply leaves out keeps its earlier value.
 */
#include "State/SharedReplyParts.h"

#include <optional>
#include <string>

#include "App/Log.h"
#include "App/PropertyTree.h"
#include "App/StringUtil.h"
#include "State/GameStateManager.h"
#include "State/ResearchTrailTable.h"
#include "State/TownObject.h"

void LoadMatingReceipts(const PropertyTree& tree, TownObject& own) {
    const PropertyTree* rows = tree.GetObject("RECEIPTABLE_MATING_DRAGONS");
    if (!rows) return;
    std::vector<std::string> keys;
    rows->GetKeys(keys);
    for (const std::string& key : keys) {
        const PropertyTree* row = rows->GetObject(key);
        DragonData* dragon = row ? own.GetDragonData(row->GetInt("DRAGON_NO")) : nullptr;
        if (!dragon) continue;
        dragon->matingPartnerAccount = row->GetInt("FROM_ACCOUNT_NO");
        dragon->receiptCount = row->GetInt("RECEIPT_CNT");
        dragon->receiptHearts = row->GetInt("EARNED_HEART");
        dragon->receiptGold = row->GetInt("EARNED_GOLD");
        dragon->npcRequest = row->GetInt("IS_NPC_REQUEST") > 0;
    }
}

void LoadForcedResearchTimes(const PropertyTree& tree) {
    // More forced times than the game has researches is a damaged list: none of it is read.
    constexpr int32_t kMaxForcedResearchRows = 1000;
    const int32_t size = tree.GetArraySize("FORCE_RESEARCH_TIMES");
    if (size > kMaxForcedResearchRows) return;
    ResearchTrailTable& trail = ResearchTrailTable::Get();
    for (int32_t i = 0; i < size; ++i) {
        const PropertyTree* entry = tree.GetObject("FORCE_RESEARCH_TIMES", i);
        // The last entry for a research id wins when the list repeats it.
        if (entry) trail.forcedResearchTimes[entry->GetInt("RESEARCH_ID")] = entry->GetInt("RESEARCH_TIME");
    }
}

bool LoadProfileList(const PropertyTree& tree) {
    const PropertyTree* list = tree.GetObject("TANDREL_INFO_LIST");
    if (!list) return false;
    std::vector<std::string> keys;
    list->GetKeys(keys);
    auto& profiles = GameStateManager::Get().profiles;
    for (const std::string& key : keys) {
        int32_t accountNo = 0;
        const PropertyTree* row = list->GetObject(key);
        // The row's key is the account number in decimal; one that does not parse is skipped, or
        // its profile would land under account 0.
        if (!row || !ParseDecimal(key, accountNo)) continue;
        profiles[accountNo] = TandrelInfo{row->GetInt("MemberNo"), row->GetString("NickName"),
                                          MakeServerProfileImageKey(row->GetString("ThirdPartyUserId"))};
    }
    // True says only that the list was there, even if it was empty or every row was skipped.
    return true;
}

void LoadResearches(const PropertyTree& tree, TownObject& town, int32_t trailSlot) {
    for (int32_t i = 0, size = tree.GetArraySize("RESEARCHES"); i < size; ++i) {
        const PropertyTree* row = tree.GetObject("RESEARCHES", i);
        DragonData* dragon = row ? town.GetDragonData(row->GetInt("DRAGON_NO")) : nullptr;
        if (!dragon) continue;
        dragon->researchId = row->GetInt("RESEARCH_ID");
        // Seconds are widened before the multiplication: 1,700,000,000 s becomes 1,700,000,000,000
        // ms, far past 32 bits.
        dragon->researchEndMs = static_cast<int64_t>(row->GetInt("END_DATE")) * 1000;
        // A dragon that gets no trail point still keeps the research id and end time set above;
        // only its keeper object is left out.
        if (!ResearchTrailTable::Get().AssignDragon(dragon->number, row->GetInt("FOBJECT_NO"), trailSlot))
            continue;
        // A dragon away at research leaves a client-made object in its home building's place.
        if (FieldObjectData* home = town.GetFieldObjectOfDragon(dragon->number)) {
            town.AddPlaceholderObject(*home, FieldObjectData::kResearchKeeperObjectId);
        }
    }
}

void LoadTileGroups(const PropertyTree& tree, TownObject& town) {
    for (int32_t i = 0, size = tree.GetArraySize("TILE_GROUP_IDS"); i < size; ++i) {
        town.unlockedTileGroups.insert(tree.GetInt("TILE_GROUP_IDS", i));
    }
    // Runs once, after the loop, so that it works from the complete set of unlocked groups.
    town.PlaceLockedAreaObjects();
}

int32_t ReadTownCounter(const PropertyTree& tree, const char* key) {
    constexpr int64_t kMaxTownCount = 100000;
    // An absent key is a normal case and stays out of the log, unlike a value that is present but
    // unusable.
    if (!tree.HasKey(key)) return -1;
    const std::optional<int64_t> count = tree.ReadInteger(key, 0, kMaxTownCount);
    if (!count) {
        LogPrintf("Error : the reply's %s is no whole number in 0..%lld; it reads -1\n", key,
                  static_cast<long long>(kMaxTownCount));
        return -1;
    }
    return static_cast<int32_t>(*count);
}
