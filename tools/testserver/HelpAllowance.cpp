#include "HelpAllowance.h"

#include <algorithm>

#include "ServerJson.h"

namespace server {
namespace {
constexpr const char* kHelpsLeft = "ARBEIT_REMAIN_COUNT";
constexpr const char* kHelpedObjectsLeft = "ARBEIT_REMAIN_FOBJECT";
}  // namespace

HelpAllowance::HelpAllowance(const std::string& root) : dailyCounts_(root) {
    const Json visit = ParseJson(ReadFile(root + "/replies/friend_visit.json"));
    const cJSON* shown = cJSON_GetObjectItemCaseSensitive(visit.get(), "D");
    fresh_.helps = std::max<int64_t>(JsonInt64(shown, kHelpsLeft, 0), 0);
    // As the client reads a town without the object count: the helps left.
    fresh_.objects = std::max<int64_t>(JsonInt64(shown, kHelpedObjectsLeft, fresh_.helps), 0);
}

HelpAllowance::Left HelpAllowance::Of(TownStore& town, int64_t host) const {
    dailyCounts_.Renew(town, host);
    return {town.Value(host, kHelpsLeft, fresh_.helps), town.Value(host, kHelpedObjectsLeft, fresh_.objects)};
}

bool HelpAllowance::CountOne(TownStore& town, int64_t host) const {
    const Left left = Of(town, host);
    if (left.helps < 1) return false;
    town.SetValue(host, kHelpsLeft, left.helps - 1);
    town.SetValue(host, kHelpedObjectsLeft, std::max<int64_t>(left.objects - 1, 0));
    return true;
}

void HelpAllowance::Put(TownStore& town, int64_t host, cJSON* row) const {
    const Left left = Of(town, host);
    PutNumber(row, kHelpsLeft, static_cast<double>(left.helps));
    PutNumber(row, kHelpedObjectsLeft, static_cast<double>(left.objects));
}
}  // namespace server
