#pragma once
// The three batches of quick field taps, sent as one request after a pause. Each list maps the whole
// seconds since its batch opened to a record number; equal keys keep the order of addition.
#include <cstdint>
#include <map>

using FieldBatchList = std::multimap<int32_t, int32_t>;

// field/harvest_batch: collections in the own town.
struct HarvestBatch {
    int64_t opened = -1;        // game-clock ms of the first addition; -1 not open
    int64_t lastAddition = -1;  // game-clock ms of the latest addition
    FieldBatchList fieldHarvests;    // "f": object numbers
    FieldBatchList helpResults;      // "a": object numbers
    FieldBatchList matingReceipts;   // "d": dragon numbers
    FieldBatchList researchResults;  // "r": dragon numbers
};

// friend/arbeit_batch: helps given in a friend's town. The town is taken with the first help, so
// helps are never reported against a town shown later.
struct ArbeitBatch {
    int64_t opened = -1;
    int64_t lastAddition = -1;
    int64_t account = -1;
    FieldBatchList helps;
};

// dragon/heart: feeds of one dragon. The dragon is taken with the first feed, so a change of
// selection never credits the hearts to another dragon.
struct DragonHeartBatch {
    int64_t opened = -1;
    int32_t xpSum = 0;
    int32_t dragonNo = -1;
};
