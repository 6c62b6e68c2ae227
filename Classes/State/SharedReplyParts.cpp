#include "State/SharedReplyParts.h"

#include "App/PropertyTree.h"
#include "State/GameStateManager.h"
#include "State/ReplyReading.h"
#include "Scene/GameScene/Quest/ResearchTrailTable.h"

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
    ResearchTrailTable& trail = ResearchTrailTable::Get();
    for (int32_t i = 0, size = tree.GetArraySize("FORCE_RESEARCH_TIMES"); i < size; ++i) {
        const PropertyTree* entry = tree.GetObject("FORCE_RESEARCH_TIMES", i);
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
        if (!row || !ParseDecimal(key, accountNo)) continue;
        profiles[accountNo] = TandrelInfo{row->GetInt("MemberNo"), row->GetString("NickName"),
                                          MakeServerProfileImageKey(row->GetString("ThirdPartyUserId"))};
    }
    return true;
}
