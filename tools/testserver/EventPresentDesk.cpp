/*
 * Pays share rewards, login presents and town-level rewards, and marks each payment in the
 * account's town values so that a repeat finds the mark and pays nothing more; the share's mark
 * holds for one server day. The constructor loads the share rewards and level events once, while
 * the presents arrive in the login data. Share and level rewards are credited directly through
 * rewards_, whereas a present becomes a gift in the box. In each case the mark is written after
 * the payment it stands for.
 */
#include "EventPresentDesk.h"

#include <ctime>

#include "ServerClock.h"
#include "ServerDay.h"

namespace server {
namespace {
// The value under this key is the server day of the last paid share, so a new day no longer
// matches it and opens the share again.
constexpr const char* kShareDay = "WEIXIN_SHARE_PAID_ON";
constexpr int kShownOnlyKinds[] = {98, 99};  // the client neither floats nor adds these

// Each task has its own key, so presents are remembered apart: task 12 is kept under
// EVENT_PRESENT_TAKEN_12.
std::string PresentKey(int taskId) { return "EVENT_PRESENT_TAKEN_" + std::to_string(taskId); }
std::string LevelEventKey(int eventId) { return "TOWN_LEVEL_EVENT_PAID_" + std::to_string(eventId); }

bool PaysOut(int kind) {
    for (const int shownOnly : kShownOnlyKinds) {
        if (kind == shownOnly) return false;
    }
    return true;
}
}  // namespace

EventPresentDesk::EventPresentDesk(const std::string& root, AccountLedger& ledger, GameStore& store,
                                   TownStore& town)
    : ledger_(ledger), town_(town), gifts_(store, town, root), rewards_(store, town, ledger) {
    const Json fixture = ParseJson(ReadFile(root + "/replies/event_share_to_weixin.json"));
    const cJSON* list =
        cJSON_GetObjectItemCaseSensitive(cJSON_GetObjectItemCaseSensitive(fixture.get(), "E"), "WEIXIN");
    // The list is copied because the parsed fixture is freed when the constructor ends. A missing
    // or malformed list becomes an empty array, and a share then pays nothing.
    shareRewards_ = Json(cJSON_IsArray(list) ? cJSON_Duplicate(list, 1) : cJSON_CreateArray());
    // A data folder without the file has no level events.
    const Json events = ParseJson(ReadFile(root + "/town_level_events.json"));
    const cJSON* levelList = cJSON_GetObjectItemCaseSensitive(events.get(), "TOWN_LEVEL_UP");
    levelEvents_ = Json(cJSON_IsArray(levelList) ? cJSON_Duplicate(levelList, 1) : cJSON_CreateArray());
}

std::string EventPresentDesk::Reply(int account, const std::string& /*category*/,
                                    const std::string& /*action*/, const std::string& /*body*/,
                                    const std::string& /*fixture*/) {
    Json reply(cJSON_CreateObject());
    cJSON_AddNumberToObject(reply.get(), "S", 0);
    cJSON* shown = cJSON_AddArrayToObject(cJSON_AddObjectToObject(reply.get(), "E"), "WEIXIN");
    if (town_.Value(account, kShareDay, -1) == ServerDay::Today()) return PrintJson(reply.get());
    const cJSON* entry = nullptr;
    cJSON_ArrayForEach(entry, shareRewards_.get()) {
        const cJSON* reward = cJSON_GetObjectItemCaseSensitive(entry, "REWARD");
        const int kind = JsonInt(reward, "OBJECT_KIND");
        // Kinds the client only shows are listed without a grant. A kind that pays must be
        // granted, or the share is refused before the day is marked.
        if (PaysOut(kind) &&
            !rewards_.Grant(account, kind, JsonInt(reward, "REF_ID"), JsonInt64(reward, "CNT", -1)))
            return StatusOnlyReply(-1);
        cJSON_AddItemToArray(shown, cJSON_Duplicate(entry, 1));
    }
    town_.SetValue(account, kShareDay, ServerDay::Today());
    ledger_.PutStatus(account, cJSON_AddObjectToObject(reply.get(), "D"));
    return PrintJson(reply.get());
}

void EventPresentDesk::PutLogin(int account, cJSON* data) {
    if (!cJSON_IsArray(cJSON_GetObjectItemCaseSensitive(data, "EVENT_PRESENTS"))) return;
    // Detached rather than deleted: the login goes out without the list, but the loop below still
    // reads it, and this pointer frees it at the end.
    const Json presents(cJSON_DetachItemFromObjectCaseSensitive(data, "EVENT_PRESENTS"));
    // The sample account stands for a player who took the welcome long ago (its gold is the
    // sample's as it stands): it is given no present.
    if (account == TownStore::kSampleAccount) return;
    const int64_t now = NowSeconds();
    // The box's own presents first, so that the event's present is numbered after them, the newest.
    gifts_.SeedGifts(account, now);
    const cJSON* present = nullptr;
    cJSON_ArrayForEach(present, presents.get()) {
        const std::string key = PresentKey(JsonInt(present, "EVENT_PRESENT_TASK_ID"));
        // Given before, or a present the box cannot pay: nothing new waits in the box.
        if (town_.Value(account, key, -1) >= 0 || !PutInGiftBox(account, present, now)) continue;
        // The mark is the time of giving, which passes the >= 0 test above at later logins. A
        // present that could not be put in the box stays unmarked and is tried again at the next
        // login.
        town_.SetValue(account, key, now);
    }
}

// Pays the events whose level lies above `before` and up to `level`: a rise from 4 to 7 takes
// those of levels 5, 6 and 7. The reply is left as it was when nothing was paid.
void EventPresentDesk::PutLevelReached(int account, int before, int level, cJSON* reply) {
    Json told(cJSON_CreateArray());
    const cJSON* event = nullptr;
    cJSON_ArrayForEach(event, levelEvents_.get()) {
        const int eventLevel = JsonInt(event, "TOWN_LEVEL");
        const std::string key = LevelEventKey(JsonInt(event, "EVENT_ID"));
        // Levels passed before, or an event already paid (a town that fell back and rose again).
        if (eventLevel <= before || eventLevel > level || town_.Value(account, key, -1) >= 0) continue;
        Json rewards = PayLevelEvent(account, event);
        // Marked even when none of its rewards could be paid, so the event is not tried again.
        town_.SetValue(account, key, NowSeconds());
        if (cJSON_GetArraySize(rewards.get()) == 0) continue;
        cJSON* entry = cJSON_CreateObject();
        cJSON_AddNumberToObject(entry, "EVENT_ID", JsonInt(event, "EVENT_ID"));
        cJSON_AddStringToObject(entry, "NAME", JsonText(event, "NAME").c_str());
        cJSON_AddItemToObject(entry, "REWARDS", rewards.release());
        cJSON_AddItemToArray(told.get(), entry);
    }
    if (cJSON_GetArraySize(told.get()) == 0) return;
    cJSON* events = cJSON_GetObjectItemCaseSensitive(reply, "E");
    // An "E" that is not an object, such as an empty array, is replaced; an existing object keeps
    // its other events.
    if (!cJSON_IsObject(events)) {
        cJSON_DeleteItemFromObjectCaseSensitive(reply, "E");
        events = cJSON_AddObjectToObject(reply, "E");
    }
    // cJSON would keep two items of the same name, so an earlier list is removed first.
    cJSON_DeleteItemFromObjectCaseSensitive(events, "TOWN_LEVEL_UP");
    cJSON_AddItemToObject(events, "TOWN_LEVEL_UP", told.release());
}

// A reward that cannot be granted is skipped and the others still pay, unlike a share, which one
// failed grant refuses.
Json EventPresentDesk::PayLevelEvent(int account, const cJSON* event) {
    Json paid(cJSON_CreateArray());
    const cJSON* reward = nullptr;
    cJSON_ArrayForEach(reward, cJSON_GetObjectItemCaseSensitive(event, "REWARDS")) {
        const int kind = JsonInt(reward, "OBJECT_KIND");
        const int64_t count = JsonInt64(reward, "CNT", -1);
        // What the store cannot keep is not told either: the client would add what nobody paid.
        if (!PaysOut(kind) || count <= 0 || !rewards_.Grant(account, kind, JsonInt(reward, "REF_ID"), count))
            continue;
        cJSON_AddItemToArray(paid.get(), cJSON_Duplicate(reward, 1));
    }
    return paid;
}

bool EventPresentDesk::PutInGiftBox(int account, const cJSON* present, int64_t now) {
    const cJSON* reward = cJSON_GetObjectItemCaseSensitive(present, "REWARD");
    GiftStore::Gift gift;
    gift.kind = JsonInt(reward, "OBJECT_KIND");
    gift.itemId = JsonInt(reward, "REF_ID");
    gift.count = JsonInt64(reward, "CNT", -1);
    gift.sent = now;
    // A reward without a CNT reads as -1 and is turned away here.
    if (!PaysOut(gift.kind) || gift.count <= 0) return false;
    Json extra(cJSON_CreateObject());
    cJSON_AddStringToObject(extra.get(), "MESSAGE", JsonText(present, "NAME").c_str());
    cJSON_AddNumberToObject(extra.get(), "REWARD_TYPE", GiftStore::kItemReward);
    gift.extra = PrintJson(extra.get());
    return gifts_.AddGift(account, GiftStore::kPresents, gift) > 0;
}

}  // namespace server
