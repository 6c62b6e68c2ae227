#pragma once
// How the listener makes room for a new connection at its bound: which open connection it ends, or
// whether it waits for one that is ending, or refuses the newcomer. Kept apart from the sockets and
// threads so that every case can be checked as it is decided.
#include <chrono>
#include <cstddef>
#include <map>

namespace server {
// A connection whose conversation has not closed its socket yet.
struct OpenConnection {
    // Since when it waits for its next request, or (arriving) since its request's first byte.
    std::chrono::steady_clock::time_point waitingSince;
    bool answering = false;  // a whole request is being answered
    bool arriving = false;   // a request's first bytes are here, the rest not yet
    bool cutOff = false;     // ended to make room
};

struct RoomChoice {
    enum Kind {
        kRoom,    // fewer conversations run than the bound
        kCut,     // end `socket`'s connection, then wait for its conversation to end
        kWait,    // a conversation is ending already: wait for it
        kRefuse,  // every conversation is answering a request
    };
    Kind kind = kRoom;
    int socket = -1;
};

// `open` holds the connections by socket; `conversations` counts the conversation threads not yet
// joined, which include any whose connection has just left `open` on its way out.
// At the bound a connection between requests goes before one whose request is arriving (a slow
// player's request cut mid-way gets nothing back), the one waiting longest first; a request that
// has stalled is ended only when every connection has one, or a few stalled heads would lock players
// out. Nothing is cut while a conversation is ending (cut off before, or its peer gone): the room it
// leaves is waited for, rather than ending a live connection beside it.
RoomChoice ChooseRoom(const std::map<int, OpenConnection>& open, size_t conversations, size_t bound);
}  // namespace server
