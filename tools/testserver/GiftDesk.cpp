#include "GiftDesk.h"

#include <ctime>

#include "ServerJson.h"

namespace server {
namespace {
constexpr int kGone = -1;
constexpr int kAlreadyTaken = -2;
constexpr int kCurrencyKind = 5;

std::string Status(int status) { return "{\"S\":" + std::to_string(status) + "}"; }

// The row numbered `no` of the fixture's list, or null.
const cJSON* FindRow(const cJSON* reply, const char* key, int no) {
    const cJSON* data = cJSON_GetObjectItemCaseSensitive(reply, "D");
    const cJSON* row = nullptr;
    cJSON_ArrayForEach(row, cJSON_GetObjectItemCaseSensitive(data, key)) {
        if (JsonInt(row, "NO") == no) return row;
    }
    return nullptr;
}

// {"OBJECT_KIND": kind, "REF_ID": id, "CNT": count} of the row's reward (a dragon is kind 13, one).
cJSON* RewardObject(const cJSON* row) {
    const cJSON* reward = cJSON_GetObjectItemCaseSensitive(row, "REWARD_DATA");
    const bool dragon = JsonInt(row, "REWARD_TYPE") == 2;
    cJSON* object = cJSON_CreateObject();
    cJSON_AddNumberToObject(object, "OBJECT_KIND", dragon ? 13 : JsonInt(reward, "OBJECT_KIND"));
    cJSON_AddNumberToObject(object, "REF_ID", dragon ? 0 : JsonInt(reward, "REF_ID"));
    cJSON_AddNumberToObject(object, "CNT", dragon ? 1 : JsonInt(reward, "CNT"));
    return object;
}
}  // namespace

GiftDesk::GiftDesk(const std::string& root, AccountLedger& ledger) : root_(root), ledger_(ledger) {}

bool GiftDesk::Handles(const std::string& category, const std::string& action) const {
    if (category == "msgwall") return action == "list" || action == "send_msg" || action == "delete";
    return category == "inven" && (action == "present_list" || action == "present_accept" ||
                                   action == "present_remove" || action == "kakao_list" || action == "kakao_accept");
}

std::string GiftDesk::Page(const std::string& fixture, const char* key, int cursor, const Taken& taken) {
    const Json listed = ParseJson(fixture);
    const cJSON* data = cJSON_GetObjectItemCaseSensitive(listed.get(), "D");
    Json reply(cJSON_CreateObject());
    cJSON_AddNumberToObject(reply.get(), "S", 0);
    cJSON* page = cJSON_AddObjectToObject(reply.get(), "D");
    cJSON* rows = cJSON_CreateArray();
    bool after = cursor == 0;
    const cJSON* row = nullptr;
    cJSON_ArrayForEach(row, cJSON_GetObjectItemCaseSensitive(data, key)) {
        const int no = JsonInt(row, "NO");
        if (!after) {
            after = no == cursor;
            continue;
        }
        if (taken.removed.count(no) > 0) continue;
        if (cJSON_GetArraySize(rows) >= kPageRows) break;
        cJSON* copy = cJSON_Duplicate(row, 1);
        // The fixtures tell how long ago a gift arrived, so that its shown age does not drift.
        const cJSON* ago = cJSON_GetObjectItemCaseSensitive(copy, "RECEIVED_AGO");
        if (cJSON_IsNumber(ago)) {
            PutNumber(copy, "RECEIVE_DATE", static_cast<double>(std::time(nullptr) - ago->valueint) + 0.5);
            cJSON_DeleteItemFromObjectCaseSensitive(copy, "RECEIVED_AGO");
        }
        if (taken.accepted.count(no) > 0) {
            cJSON_DeleteItemFromObjectCaseSensitive(copy, "IS_ACCEPT");
            cJSON_AddStringToObject(copy, "IS_ACCEPT", "Y");
        }
        cJSON_AddItemToArray(rows, copy);
    }
    // The end of the list is a page without its key.
    if (cJSON_GetArraySize(rows) == 0) {
        cJSON_Delete(rows);
    } else {
        cJSON_AddItemToObject(page, key, rows);
    }
    return PrintJson(reply.get());
}

std::string GiftDesk::AcceptPresent(int account, int presentNo) {
    const Json listed = ParseJson(ReadFile(root_ + "/replies/inven_present_list.json"));
    const cJSON* row = FindRow(listed.get(), "PRESENTS", presentNo);
    Taken& taken = presents_[account];
    if (row == nullptr || taken.removed.count(presentNo) > 0) return Status(kGone);
    const cJSON* flag = cJSON_GetObjectItemCaseSensitive(row, "IS_ACCEPT");
    const bool acceptedBefore = cJSON_IsString(flag) && std::string(flag->valuestring) == "Y";
    if (acceptedBefore || taken.accepted.count(presentNo) > 0) return Status(kAlreadyTaken);
    taken.accepted.insert(presentNo);
    Json reply(cJSON_CreateObject());
    cJSON_AddNumberToObject(reply.get(), "S", 0);
    cJSON* data = cJSON_AddObjectToObject(reply.get(), "D");
    cJSON* present = cJSON_AddObjectToObject(data, "PRESENT");
    cJSON* reward = RewardObject(row);
    if (JsonInt(reward, "OBJECT_KIND") == kCurrencyKind)
        ledger_.Spend(account, JsonInt(reward, "REF_ID"), -static_cast<int64_t>(JsonInt(reward, "CNT")));
    cJSON_AddItemToObject(present, "OBJECT_KIND", reward);
    if (JsonInt(row, "REWARD_TYPE") == 2) {
        // A dragon moves into a lair: the reply brings the lairs as they now stand.
        const Json lairs = ParseJson(ReadFile(root_ + "/replies/lair_list.json"));
        const cJSON* lairData = cJSON_GetObjectItemCaseSensitive(lairs.get(), "D");
        if (lairData != nullptr) cJSON_AddItemToObject(present, "DATA", cJSON_Duplicate(lairData, 1));
    }
    ledger_.PutStatus(account, data);
    return PrintJson(reply.get());
}

std::string GiftDesk::TakeFriendGift(int account, int giftNo) {
    const Json listed = ParseJson(ReadFile(root_ + "/replies/inven_kakao_list.json"));
    const cJSON* row = FindRow(listed.get(), "KAKAO_INVENTORY", giftNo);
    Taken& taken = friendGifts_[account];
    if (row == nullptr || taken.removed.count(giftNo) > 0) return Status(kGone);
    taken.removed.insert(giftNo);
    Json reply(cJSON_CreateObject());
    cJSON_AddNumberToObject(reply.get(), "S", 0);
    cJSON* data = cJSON_AddObjectToObject(reply.get(), "D");
    cJSON* reward = RewardObject(row);
    if (JsonInt(reward, "OBJECT_KIND") == kCurrencyKind)
        ledger_.Spend(account, JsonInt(reward, "REF_ID"), -static_cast<int64_t>(JsonInt(reward, "CNT")));
    cJSON_AddItemToObject(cJSON_AddObjectToObject(data, "REWARD"), "OBJECT_KIND", reward);
    ledger_.PutStatus(account, data);
    return PrintJson(reply.get());
}

std::string GiftDesk::Reply(int account, const std::string& category, const std::string& action,
                            const std::string& body, const std::string& fixture) {
    if (category == "msgwall") return WallReply(account, action, body);
    const Json request = ParseJson(body);
    const int number = JsonInt(request.get(), "n", 0);
    std::lock_guard lock(mutex_);
    if (action == "present_list") return Page(fixture, "PRESENTS", number, presents_[account]);
    if (action == "kakao_list") return Page(fixture, "KAKAO_INVENTORY", number, friendGifts_[account]);
    if (action == "present_accept") return AcceptPresent(account, number);
    if (action == "kakao_accept") return TakeFriendGift(account, number);
    // present_remove
    const Json listed = ParseJson(ReadFile(root_ + "/replies/inven_present_list.json"));
    Taken& taken = presents_[account];
    if (FindRow(listed.get(), "PRESENTS", number) == nullptr || taken.removed.count(number) > 0) return Status(kGone);
    taken.removed.insert(number);
    return "{\"S\":0,\"D\":{}}";
}
}  // namespace server
