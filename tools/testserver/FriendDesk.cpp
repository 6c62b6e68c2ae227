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
    return PrintJson(reply.get());
}
}  // namespace server
