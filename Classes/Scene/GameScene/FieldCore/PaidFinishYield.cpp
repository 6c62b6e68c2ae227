/*
 * Works out what a finished wait would pay and checks it before the finish goes ahead. Harvest and
 * Research each build a map without zero amounts, and RefusedAtCap weighs such a map together with
 * the cash price.
 */
#include "Scene/GameScene/FieldCore/PaidFinishYield.h"

#include "App/LocalizedTextTable.h"
#include "Data/DataManager.h"
#include "Data/OBJECT_KIND.h"
#include "Scene/GameScene/FieldCore/FieldBuffs.h"
#include "State/DragonData.h"
#include "State/FieldObjectData.h"
#include "State/MasterRows.h"
#include "UI/SceneManager.h"

PaidFinishYield::Yield PaidFinishYield::Harvest(const FieldObjectData& record) {
    Yield yield;
    for (const auto& [currency, amount] : record.harvestCaps) {
        if (amount > 0) yield[currency] = amount;
    }
    return yield;
}

PaidFinishYield::Yield PaidFinishYield::Research(const DragonData& dragon) {
    Yield yield;
    const ResearchMasterRecord* research = FindMasterRow(&DataManager::researches, dragon.researchId);
    // A dragon at no known research gets an empty yield, not an error.
    if (research == nullptr) return yield;
    const struct {
        int32_t currency;
        int32_t amount;
        const char* buff;
    } rewards[] = {{CURRENCY_GOLD, research->reward_gold, "research_acquire_gold_rate_up"},
                   {CURRENCY_HEART, research->reward_heart, "research_acquire_heart_rate_up"},
                   {HARVEST_TOWN_XP, research->reward_town_xp, "research_acquire_town_xp_rate_up"}};
    for (const auto& reward : rewards) {
        // The amount is tested before the buff, so a reward of zero gets no entry whatever the
        // buff.
        if (reward.amount > 0) yield[reward.currency] = Buffed(reward.amount, reward.buff);
    }
    return yield;
}

bool PaidFinishYield::RefusedAtCap(const Yield& yield, int64_t cashPrice) {
    DataManager* data = GetDataManager();
    // Without a data manager the fit cannot be checked, so the finish is refused as well.
    if (data != nullptr && data->CurrencyYieldFits(yield, CURRENCY_CASH, cashPrice)) return false;
    SceneManager::Get().ShowBox(OkNotice(::GetText("SceneShopCatalog.0017")));
    return true;
}
