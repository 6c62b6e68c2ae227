#pragma once
// An account's gift box in the store: presents (from the game, taken once and then only deleted)
// and friend gifts (taken with one tap, then gone), seeded once per account from the sample's
// lists, numbered by the store. Callers hold a StoreTransaction.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "GameStore.h"
#include "TownStore.h"

struct cJSON;

namespace server {
class GiftStore {
public:
    enum Box { kPresents = 0, kFriendGifts = 1 };
    // A gift's reward: REWARD_TYPE 1 is an item {kind, id, count}; 2 is a dragon, described in
    // the extra members' "REWARD_DATA".
    static constexpr int kItemReward = 1;
    static constexpr int kDragonReward = 2;

    struct Gift {
        int64_t no = 0;
        int64_t from = 0;
        int kind = 0;
        int itemId = 0;
        int64_t count = 0;
        int64_t sent = 0;
        bool accepted = false;
        std::string extra;  // MESSAGE, REWARD_TYPE, REWARD_DATA of a dragon, the sender's names
    };

    GiftStore(GameStore& store, TownStore& town, std::string root)
        : store_(store), town_(town), root_(std::move(root)) {}

    // Fills the account's box from the sample's lists the first time it is asked; their ages
    // ("RECEIVED_AGO") count back from `now`.
    void SeedGifts(int64_t account, int64_t now);
    // Up to `rows` gifts of the box after the gift numbered `cursor` (from the start for 0), newest
    // first, gifts sent in one second by number from the highest.
    std::vector<Gift> GiftsAfter(int64_t account, Box box, int64_t cursor, int rows);
    std::optional<Gift> FindGift(int64_t account, Box box, int64_t no);
    bool MarkAccepted(int64_t account, int64_t no);
    // Whether a present of the account waits to be taken.
    bool HoldsUntakenPresent(int64_t account);
    bool RemoveGift(int64_t account, Box box, int64_t no);
    // A new gift of the box; its number, or -1.
    int64_t AddGift(int64_t account, Box box, const Gift& gift);

private:
    void SeedBox(int64_t account, Box box, const char* file, const char* key, int64_t now);

    GameStore& store_;
    TownStore& town_;
    std::string root_;
};
}  // namespace server
