// Which connection the listener ends at its bound to serve a new one, when it waits instead and when
// it refuses: one row per state of the open connections beside each other.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "ListenerRoom.h"

namespace {
using server::ChooseRoom;
using server::OpenConnection;
using server::RoomChoice;

enum State { kIdle, kArriving, kAnswering, kCutOff };

// A connection in the state, waiting since `second` seconds into the run.
OpenConnection Connection(State state, int second) {
    OpenConnection open;
    open.waitingSince = std::chrono::steady_clock::time_point{} + std::chrono::seconds(second);
    open.arriving = state == kArriving;
    open.answering = state == kAnswering;
    open.cutOff = state == kCutOff;
    return open;
}

struct Row {
    const char* what;
    std::vector<std::pair<State, int>> open;  // socket i + 10: its state and since when
    size_t conversations;                     // counted conversations, ending ones among them
    RoomChoice::Kind kind;
    int socket;  // the one cut, or -1
};

TEST(ListenerRoom, AtTheBoundEndsTheConnectionLongestBetweenRequestsWaitsForOneEndingOrRefuses) {
    constexpr size_t kBound = 3;
    const std::vector<Row> rows = {
        {"below the bound", {{kIdle, 1}, {kIdle, 2}}, 2, RoomChoice::kRoom, -1},
        {"three between requests: the longest waiting",
         {{kIdle, 5}, {kIdle, 1}, {kIdle, 3}},
         3,
         RoomChoice::kCut,
         11},
        {"between requests before arriving, however young",
         {{kArriving, 1}, {kIdle, 9}, {kAnswering, 0}},
         3,
         RoomChoice::kCut,
         11},
        {"every request arriving: the one arriving longest",
         {{kArriving, 4}, {kArriving, 2}, {kArriving, 6}},
         3,
         RoomChoice::kCut,
         11},
        {"one answering, two arriving",
         {{kAnswering, 0}, {kArriving, 7}, {kArriving, 3}},
         3,
         RoomChoice::kCut,
         12},
        {"every one answering",
         {{kAnswering, 1}, {kAnswering, 2}, {kAnswering, 3}},
         3,
         RoomChoice::kRefuse,
         -1},
        {"one cut off already, another between requests",
         {{kCutOff, 1}, {kIdle, 2}, {kAnswering, 3}},
         3,
         RoomChoice::kWait,
         -1},
        {"one cut off already, the rest answering",
         {{kCutOff, 1}, {kAnswering, 2}, {kAnswering, 3}},
         3,
         RoomChoice::kWait,
         -1},
        // A conversation whose peer has gone has left the open connections but still runs: the room
        // it leaves is waited for; a live connection beside it is not ended for nothing.
        {"one ending, two between requests", {{kIdle, 1}, {kIdle, 2}}, 3, RoomChoice::kWait, -1},
        {"one ending, two arriving", {{kArriving, 1}, {kArriving, 2}}, 3, RoomChoice::kWait, -1},
        {"one ending, two answering", {{kAnswering, 1}, {kAnswering, 2}}, 3, RoomChoice::kWait, -1},
        {"one ending below the bound", {{kIdle, 1}}, 2, RoomChoice::kRoom, -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::map<int, OpenConnection> open;
        for (size_t i = 0; i < row.open.size(); ++i)
            open[static_cast<int>(i) + 10] = Connection(row.open[i].first, row.open[i].second);
        const RoomChoice choice = ChooseRoom(open, row.conversations, kBound);
        EXPECT_EQ(choice.kind, row.kind);
        if (row.kind == RoomChoice::kCut) {
            EXPECT_EQ(choice.socket, row.socket);
        }
    }
}
}  // namespace
