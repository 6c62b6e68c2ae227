// The research actions of the field desk:
// - research/start {dn, fn, ri}: a standing dragon not away (at research or in the tournament), a research
// building of the
//   town with a free trail point, a research the town's level allows; its try gold and energy are
//   charged and it ends after its time (the login's forced time for its next start, when given);
//   the reply names that end (END_DATE, seconds).
// - research/unlock {dn, c}: ends a running research for one cash per started unit of the time
//   left (RESEARCH_UNLOCK_WEIGHT_MINUTE minutes) and pays its rewards, as collecting it would; refused
//   with nothing taken when a purse could not take its gold or hearts.
#include "ActionScope.h"
#include "FieldDesk.h"
#include "FinishPrice.h"
#include "ServerJson.h"

namespace server {
int64_t FieldDesk::ResearchSeconds(int account, int researchId, const FieldMasterBook::Research& research) {
    const std::string session = ActionScope::Session();
    int64_t seconds = research.seconds;
    {
        std::lock_guard lock(mutex_);
        const std::map<int, int64_t>* forced = forcedResearchSeconds_.Find(account, session);
        if (forced == nullptr || forced->count(researchId) == 0) return seconds;
        seconds = forced->at(researchId);
    }
    // The forced time is used up with the start that used it: only when that start is kept.
    ActionScope::OnKept([this, account, session, researchId] {
        std::lock_guard lock(mutex_);
        if (std::map<int, int64_t>* times = forcedResearchSeconds_.Find(account, session))
            times->erase(researchId);
    });
    return seconds;
}

bool FieldDesk::CollectResearch(int account, int64_t dragonNo, int64_t when) {
    const std::optional<FieldWorkStore::Research> running = work_.ResearchOf(account, dragonNo);
    if (!running || running->endDate > when + kClockSkewSeconds) return false;
    if (!work_.EndResearch(account, dragonNo)) return false;
    if (const FieldMasterBook::Research* research = book_.ResearchOf(running->researchId)) {
        Grant(account, kGold, buffs_.Raised(account, research->rewardGold, "research_acquire_gold_rate_up"));
        Grant(account, kHeart,
              buffs_.Raised(account, research->rewardHeart, "research_acquire_heart_rate_up"));
        Grant(account, FieldMasterBook::kTownXp,
              buffs_.Raised(account, research->rewardTownXp, "research_acquire_town_xp_rate_up"));
    }
    return true;
}

std::string FieldDesk::StartResearch(int account, const cJSON* request) {
    const int64_t dragonNo = JsonInt(request, "dn");
    const int64_t buildingNo = JsonInt(request, "fn");
    const int researchId = JsonInt(request, "ri");
    const FieldMasterBook::Research* research = book_.ResearchOf(researchId);
    const std::optional<FieldWorkStore::Object> building = work_.FindObject(account, buildingNo);
    const std::vector<int> status = town_.Status(account);
    if (research == nullptr || !building || !book_.HasTag(building->masterId, "/research/") ||
        !town_.HoldsDragonAtHome(account, dragonNo, false) ||
        work_.ResearchesAt(account, buildingNo) >= book_.ResearchPoints(building->masterId) ||
        status.empty() || status[0] < research->townLevel)
        return StatusOnlyReply(kRefused);
    if (!ledger_.Holds(account, kGold, research->tryGold) ||
        !ledger_.Holds(account, kEnergy, research->tryEnergy))
        return StatusOnlyReply(kPriceNotHeld);
    ledger_.Spend(account, kGold, research->tryGold);
    ledger_.Spend(account, kEnergy, research->tryEnergy);
    const int64_t end = Now() + ResearchSeconds(account, researchId, *research);
    if (!work_.StartResearch(account, dragonNo, buildingNo, researchId, end))
        return StatusOnlyReply(kRefused);
    // The end as stored: the client's own count began when it sent the request.
    Json data(cJSON_CreateObject());
    cJSON_AddNumberToObject(data.get(), "END_DATE", static_cast<double>(end));
    return Answer(account, data.release());
}

std::string FieldDesk::UnlockResearch(int account, const cJSON* request) {
    const int64_t dragonNo = JsonInt(request, "dn");
    const int64_t declared = JsonInt(request, "c");
    const std::optional<FieldWorkStore::Research> running = work_.ResearchOf(account, dragonNo);
    const int64_t now = Now();
    if (!running) return StatusOnlyReply(kRefused);
    const FinishPriceVerdict verdict =
        JudgeFinishPrice({running->endDate - now}, book_.ResearchUnlockUnit(), declared);
    if (verdict != FinishPriceVerdict::kAgrees) return FinishPriceRefusal(verdict);
    if (!ledger_.Holds(account, kCash, declared)) return StatusOnlyReply(kPriceNotHeld);
    // A finish paid for whose rewards a purse could not take is refused before the charge, as the
    // field refuses it before sending.
    if (const FieldMasterBook::Research* research = book_.ResearchOf(running->researchId)) {
        const std::map<int, int64_t> yield = {
            {kGold, buffs_.Raised(account, research->rewardGold, "research_acquire_gold_rate_up")},
            {kHeart, buffs_.Raised(account, research->rewardHeart, "research_acquire_heart_rate_up")}};
        if (!ledger_.YieldFits(account, yield, kCash, declared)) return StatusOnlyReply(kRefused);
    }
    ledger_.Spend(account, kCash, declared);
    if (!CollectResearch(account, dragonNo, running->endDate)) return StatusOnlyReply(kRefused);
    Json data(cJSON_CreateObject());
    cJSON_AddNumberToObject(data.get(), "DRAGON_NO", static_cast<double>(dragonNo));
    cJSON_AddNumberToObject(data.get(), "CASH_COST", static_cast<double>(declared));
    cJSON* events = cJSON_CreateObject();
    cJSON_AddArrayToObject(events, "TREASURE");
    return Answer(account, data.release(), events);
}
}  // namespace server
