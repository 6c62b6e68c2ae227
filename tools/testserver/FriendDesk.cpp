#include "FriendDesk.h"

#include "ServerJson.h"

namespace server {
std::string FriendDesk::Reply(int /*account*/, const std::string& /*category*/, const std::string& /*action*/,
                              const std::string& body, const std::string& fixture) {
    const Json request = ParseJson(body);
    const int visited = JsonInt(request.get(), "a", 0);
    Json reply = ParseJson(fixture);
    cJSON* data = cJSON_GetObjectItemCaseSensitive(reply.get(), "D");
    if (visited <= 0 || data == nullptr || !town_.Exists(visited)) return fixture;
    town_.PutVisitedTown(visited, data);
    // The matings the town has left today, once one of them was used here.
    if (const int64_t matings = town_.Value(visited, "REMAIN_MATING_CNT", -1); matings >= 0)
        PutNumber(data, "TOWN_REMAIN_MATING_CNT", static_cast<double>(matings));
    return PrintJson(reply.get());
}
}  // namespace server
