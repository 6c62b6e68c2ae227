#include "EventPresentDesk.h"

#include <algorithm>
#include <ctime>
#include "ServerClock.h"

#include "ServerDay.h"

namespace server {
namespace {
constexpr const char* kShareDay = "WEIXIN_SHARE_PAID_ON";
constexpr int kShownOnlyKinds[] = {98, 99};  // the client neither floats nor adds these

std::string PresentKey(int taskId) { return "EVENT_PRESENT_TAKEN_" + std::to_string(taskId); }

bool PaysOut(int kind) {
    for (const int shownOnly : kShownOnlyKinds) {
        if (kind == shownOnly) return false;
    }
    return true;
}
}  // namespace

EventPresentDesk::EventPresentDesk(const std::string& root, AccountLedger& ledger, GameStore& store, TownStore& town)
    : ledger_(ledger), town_(town), rewards_(store, town, ledger) {
    const Json fixture = ParseJson(ReadFile(root + "/replies/event_share_to_weixin.json"));
    const cJSON* list =
        cJSON_GetObjectItemCaseSensitive(cJSON_GetObjectItemCaseSensitive(fixture.get(), "E"), "WEIXIN");
    shareRewards_ = Json(cJSON_IsArray(list) ? cJSON_Duplicate(list, 1) : cJSON_CreateArray());
}

std::string EventPresentDesk::Reply(int account, const std::string& /*category*/, const std::string& /*action*/,
                                    const std::string& /*body*/, const std::string& /*fixture*/) {
    Json reply(cJSON_CreateObject());
    cJSON_AddNumberToObject(reply.get(), "S", 0);
    cJSON* shown = cJSON_AddArrayToObject(cJSON_AddObjectToObject(reply.get(), "E"), "WEIXIN");
    if (town_.Value(account, kShareDay, -1) == ServerDay::Today()) return PrintJson(reply.get());
    const cJSON* entry = nullptr;
    cJSON_ArrayForEach(entry, shareRewards_.get()) {
        const cJSON* reward = cJSON_GetObjectItemCaseSensitive(entry, "REWARD");
        const int kind = JsonInt(reward, "OBJECT_KIND");
        if (PaysOut(kind) && !rewards_.Grant(account, kind, JsonInt(reward, "REF_ID"), JsonInt64(reward, "CNT", -1)))
            return StatusOnlyReply(-1);
        cJSON_AddItemToArray(shown, cJSON_Duplicate(entry, 1));
    }
    town_.SetValue(account, kShareDay, ServerDay::Today());
    ledger_.PutStatus(account, cJSON_AddObjectToObject(reply.get(), "D"));
    return PrintJson(reply.get());
}

void EventPresentDesk::PutLogin(int account, cJSON* data) {
    cJSON* presents = cJSON_GetObjectItemCaseSensitive(data, "EVENT_PRESENTS");
    if (!cJSON_IsArray(presents)) return;
    // The sample account stands for a player who took the welcome long ago (its gold is the
    // sample's as it stands): its logins carry no present.
    if (account == TownStore::kSampleAccount) {
        cJSON_DeleteItemFromObjectCaseSensitive(data, "EVENT_PRESENTS");
        return;
    }
    const int64_t now = NowSeconds();
    for (int i = cJSON_GetArraySize(presents) - 1; i >= 0; --i) {
        const cJSON* present = cJSON_GetArrayItem(presents, i);
        const std::string key = PresentKey(JsonInt(present, "EVENT_PRESENT_TASK_ID"));
        const cJSON* reward = cJSON_GetObjectItemCaseSensitive(present, "REWARD");
        const int kind = JsonInt(reward, "OBJECT_KIND");
        // Taken before, or a present the store cannot pay: the login does not show it.
        if (town_.Value(account, key, -1) >= 0 ||
            (PaysOut(kind) && !rewards_.Grant(account, kind, JsonInt(reward, "REF_ID"), JsonInt64(reward, "CNT", -1)))) {
            cJSON_DeleteItemFromArray(presents, i);
            continue;
        }
        town_.SetValue(account, key, now);
    }
}
void EventPresentDesk::PrepareNewTown(cJSON* sample) {
    cJSON* status = cJSON_GetObjectItemCaseSensitive(sample, "T");
    const cJSON* present = nullptr;
    cJSON_ArrayForEach(present, cJSON_GetObjectItemCaseSensitive(sample, "EVENT_PRESENTS")) {
        const cJSON* reward = cJSON_GetObjectItemCaseSensitive(present, "REWARD");
        if (JsonInt(reward, "OBJECT_KIND") != RewardGrant::kCurrencyKind) continue;
        const int slot = AccountLedger::kFirstCurrencyIndex + JsonInt(reward, "REF_ID");
        cJSON* held = cJSON_GetArrayItem(status, slot);
        const int64_t amount = JsonInt64(reward, "CNT", 0);
        if (slot < AccountLedger::kFirstCurrencyIndex || !cJSON_IsNumber(held) || amount <= 0) continue;
        cJSON_SetNumberValue(held, std::max(0.0, held->valuedouble - static_cast<double>(amount)));
    }
}
}  // namespace server
