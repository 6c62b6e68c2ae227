#pragma once
// The replies of the actions the game server answered in a session, kept in the store inside the
// action's own transaction: an exact replay of a request (the same signed target: session key,
// action, body, time and signature) gets the reply it got then and does not run a second time, so
// a client whose reply was lost sees what happened. Replies are kept as long as a session may
// stay idle; older ones are dropped as new ones are kept.
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "GameStore.h"

namespace server {
class AnsweredRequests {
public:
    explicit AnsweredRequests(GameStore& store) : store_(store) {}

    // What identifies a request: a digest of its signed members.
    static std::string KeyOf(const std::map<std::string, std::string>& fields);
    // The reply the request got, when it was answered and kept.
    std::optional<std::string> Find(const std::string& key);
    // Keeps the reply of the request (inside the action's transaction), dropping those answered
    // more than `keepSeconds` before `now`.
    void Keep(const std::string& key, int account, const std::string& reply, int64_t now,
              int64_t keepSeconds);

private:
    GameStore& store_;
};
}  // namespace server
