/*
 * Works out how many helps a host has left and how many field objects are free for one. The help
 * count is stored per host and starts from the sample visit's value; the free objects are counted
 * afresh at each call. Reading, spending and showing all go through Of, which renews the daily
 * counts first.
 */
#include "HelpAllowance.h"

#include <algorithm>

#include "FieldWorkStore.h"
#include "ServerJson.h"

namespace server {
namespace {
constexpr const char* kHelpsLeft = "ARBEIT_REMAIN_COUNT";
constexpr const char* kHelpedObjectsLeft = "ARBEIT_REMAIN_FOBJECT";
}  // namespace

HelpAllowance::HelpAllowance(const std::string& root) : dailyCounts_(root), book_(root) {
    const Json visit = ParseJson(ReadFile(root + "/replies/friend_visit.json"));
    const cJSON* shown = cJSON_GetObjectItemCaseSensitive(visit.get(), "D");
    // A missing or negative sample count becomes 0.
    freshHelps_ = std::max<int64_t>(JsonInt64(shown, kHelpsLeft, 0), 0);
}

HelpAllowance::Left HelpAllowance::Of(TownStore& town, int64_t host) const {
    dailyCounts_.Renew(town, host);
    return {town.Value(host, kHelpsLeft, freshHelps_), FreeHelpSpots(town, host)};
}

int64_t HelpAllowance::FreeHelpSpots(TownStore& town, int64_t host) const {
    int64_t free = 0;
    // Each object adds 1 when the book has work for it and no helper's account number above 0 is
    // recorded; a missing number reads as -1, so free.
    for (const auto& [number, object] : FieldWorkStore(town.Store()).Objects(host))
        free += book_.ArbeitOf(object.masterId) != nullptr &&
                JsonInt64(object.extra.get(), "ARBEIT_ACCOUNT_NO", -1) <= 0;
    return free;
}

bool HelpAllowance::CountOne(TownStore& town, int64_t host) const {
    const Left left = Of(town, host);
    // At 0 nothing is written, so the stored count cannot fall below zero.
    if (left.helps < 1) return false;
    town.SetValue(host, kHelpsLeft, left.helps - 1);
    return true;
}

void HelpAllowance::Put(TownStore& town, int64_t host, cJSON* row) const {
    const Left left = Of(town, host);
    PutNumber(row, kHelpsLeft, static_cast<double>(left.helps));
    PutNumber(row, kHelpedObjectsLeft, static_cast<double>(left.objects));
}
}  // namespace server
