#pragma once
// The three batches of quick field taps, sent as one request after a pause. Each list maps the whole
// seconds since its batch opened to a record number; equal keys keep the order of addition.
#include <cstdint>
#include <functional>
#include <map>
#include <string>

using FieldBatchList = std::multimap<int32_t, int32_t>;

// field/harvest_batch: collections in the own town.
struct HarvestBatch {
    int64_t opened = -1;             // game-clock ms of the first addition; -1 not open
    int64_t lastAddition = -1;       // steady-clock ms of the latest addition (the pause's start)
    FieldBatchList fieldHarvests;    // "f": object numbers
    FieldBatchList helpResults;      // "a": object numbers
    FieldBatchList matingReceipts;   // "d": dragon numbers
    FieldBatchList researchResults;  // "r": dragon numbers
    int64_t gold = 0;                // what its collections paid in gold, which only its reply brings
};

// friend/arbeit_batch: helps given in a friend's town. The town is taken with the first help, so
// helps are never reported against a town shown later.
struct ArbeitBatch {
    int64_t opened = -1;        // game-clock ms of the first help; -1 not open
    int64_t lastAddition = -1;  // steady-clock ms of the latest help
    int64_t account = -1;
    FieldBatchList helps;
};

// dragon/heart: feeds of one dragon. The dragon is taken with the first feed, so a change of
// selection never credits the hearts to another dragon.
struct DragonHeartBatch {
    int64_t opened = -1;  // steady-clock ms of the first feed; -1 not open
    int32_t xpSum = 0;
    int32_t dragonNo = -1;
};

// How the batches reach the request queue: the game's request builders, unless a test puts its own
// in place. Each answers 1 when the request was queued; a batch is emptied only then, so a request
// that could not be queued goes out with the next step instead of being lost.
struct FieldBatchSenders {
    std::function<int(const std::string& f, const std::string& a, const std::string& d, const std::string& r,
                      int32_t t)>
        harvest = {};
    std::function<int(int32_t account, const std::string& helps, int32_t t)> arbeit = {};
    std::function<int(int32_t dragonNo, int32_t xp)> heart = {};
};
