#pragma once
// The replies of the actions already kept, by their signed request target, in the store: an exact
// replay of a request (a client's retry after its reply was lost) is answered with the reply it got
// then, byte for byte, and acts on nothing. A reply is kept inside the action's own transaction, so
// an action rolled back leaves none and may be sent again.
#include <cstdint>
#include <optional>
#include <string>

#include "GameStore.h"

namespace server {
// What identifies one request exactly: the account that signed it, its signature (over the login
// key, category, action, body and time) and its time "t".
struct RequestTarget {
    int64_t account = 0;
    std::string signature;
    int64_t signedAt = 0;
    std::string action;    // "category/action", kept for whoever reads the store
    std::string signedBy;  // the digest of the login key that signed it
};

class AnsweredRequests {
public:
    explicit AnsweredRequests(GameStore& store) : store_(store) {}

    // The reply the request got when it ran; nothing when it never ran (or was rolled back).
    std::optional<std::string> Find(const RequestTarget& target);
    // Files the reply of the running action under its target, in the action's transaction.
    void Keep(const RequestTarget& target, const std::string& reply, int64_t now);
    // Drops the replies signed by the key of the digest, one that can no longer be used.
    void DropKey(const std::string& keyDigest);
    // Drops every kept reply: at start, when no key of an earlier run can be used any more.
    void DropAll();

private:
    GameStore& store_;
};
}  // namespace server
