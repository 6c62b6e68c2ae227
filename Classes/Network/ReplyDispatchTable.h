#pragma once
// The one table of reply handlers: every message id the client knows, the name of its handler, and
// the handler that the feature owning it registered. Features register at start-up; the dispatcher
// looks the id up for every reply. Ids outside the table are ignored.
#include <cstdint>
#include <functional>
#include <map>
#include <string_view>

class PropertyTree;
class ServerMessageHandler;

// A reply handler applies one reply to its feature and returns 0 or a non-zero server status.
using ReplyHandler = std::function<int(ServerMessageHandler&, PropertyTree&)>;

struct ReplyTableEntry {
    int32_t id;
    const char* handlerName;  // the feature's function, for logs and for readers of this table
};

class ReplyDispatchTable {
public:
    static ReplyDispatchTable& Get();

    // Every known id in ascending order, with its handler's name.
    static const ReplyTableEntry* Entries(size_t& count);
    static bool IsKnownId(int32_t id);
    static const char* HandlerName(int32_t id);

    // Installs the feature's handler for a known id (replacing an earlier one). False, and nothing
    // installed, for an id outside the table. The login handler is registered three times: for
    // 1000 and 1002 with relogin flag 0 and for 1012 with flag 1, each as a small lambda.
    bool Register(int32_t id, ReplyHandler handler);
    // The registered handler, or null when the feature has not registered one.
    const ReplyHandler* Find(int32_t id) const;

    void Clear() { handlers_.clear(); }

private:
    std::map<int32_t, ReplyHandler> handlers_;
};

// Shorthand for features: ReplyDispatchTable::Get().Register(id, handler).
bool RegisterReplyHandler(int32_t id, ReplyHandler handler);
