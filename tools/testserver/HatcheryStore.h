#pragma once
// The account's hatchery in the store: the eggs in its lairs and the matings that laid them. Lair
// and mating numbers come from the account's sequences, so a dropped or hatched egg's number is
// never given again. Callers hold a StoreTransaction.
#include <cstdint>
#include <optional>
#include <string>

#include "GameStore.h"

struct cJSON;

namespace server {
class HatcheryStore {
public:
    struct Egg {
        int64_t lairNo = 0;
        int race = 0;
        int level = 1;
        int64_t completeTime = 0;  // seconds: ready from then on
        std::string extra;         // FROM, COSTUME01 to COSTUME12, PRICE_PARTS
    };

    explicit HatcheryStore(GameStore& store) : store_(store) {}

    // Stores the rows of a lair list reply's data (the sample hatchery: "LAIR_LIST" rows, each
    // hatching "HATCH_IN" seconds after `now`, and the "MATING_LIST" that laid them).
    void Seed(int64_t account, const cJSON* sample, int64_t now);
    std::optional<Egg> FindEgg(int64_t account, int64_t lairNo);
    int CountEggs(int64_t account);
    // A new egg in a lair of its own, laid by the mating `requestNo`; its lair number or -1.
    int64_t AddEgg(int64_t account, int64_t requestNo, const Egg& egg);
    // The egg leaves its lair (hatched or dropped), and a mating none of whose eggs is left goes too.
    bool RemoveEgg(int64_t account, int64_t lairNo);
    bool SetCompleteTime(int64_t account, int64_t lairNo, int64_t when);
    // A new mating of the account's dragon with the partner; `extra` holds the two dragons as they
    // were (MY_DRAGON_INFO, TO_DRAGON_INFO). Its number or -1.
    int64_t AddMating(int64_t account, int64_t dragonNo, int64_t toAccount, int64_t toDragonNo,
                      const std::string& extra);
    // Puts the account's lair list into a reply's data: "TOTAL", "LAIR_LIST" in lair order,
    // "MATING_LIST" with each mating's lairs, and the partners' nicknames under "TOWN".
    // The lairs in number order; a lair given as `first` (an egg just laid by a box or a present)
    // leads the list, because the client draws the reward's dragon from the list's first row.
    void PutLairList(int64_t account, cJSON* data, int64_t first = -1);

private:
    void SeedMatings(int64_t account, const cJSON* list);
    void PutMatings(int64_t account, cJSON* data);

    GameStore& store_;
};
}  // namespace server
