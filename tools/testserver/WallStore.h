#pragma once
// The message walls in the store: each wall owner's messages (seeded once per wall from the sample
// wall), numbered per wall by the store and never given twice, each keeping how its writer showed
// when it was written; and each owner's greeting. Callers hold a StoreTransaction.
#include <cstdint>
#include <string>

#include "GameStore.h"
#include "TownStore.h"

struct cJSON;

namespace server {
class WallStore {
public:
    WallStore(GameStore& store, TownStore& town, std::string root)
        : store_(store), town_(town), root_(std::move(root)) {}

    // Fills the wall from the sample wall the first time it is asked; the rows' ages
    // ("WRITTEN_AGO") count back from `now`.
    void SeedWall(int64_t owner, int64_t now);
    int CountMessages(int64_t owner);
    // The wall's rows from `first` (0-based, newest first), at most `rows` of them, as the list
    // reply carries them.
    cJSON* Rows(int64_t owner, int first, int rows);
    // A new message from `writer`; `shown` holds the writer's level, names and master dragon. Its
    // number, or -1.
    int64_t Post(int64_t owner, int64_t writer, const std::string& text, bool secret,
                 const std::string& shown, int64_t when);
    bool Delete(int64_t owner, int64_t messageNo);
    std::string Greeting(int64_t owner);
    bool SetGreeting(int64_t owner, const std::string& text);

private:
    GameStore& store_;
    TownStore& town_;
    std::string root_;
};
}  // namespace server
