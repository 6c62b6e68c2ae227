#pragma once
// The mating receipts of an account's dragons in the store: what a partner's mating with a dragon
// earned (hearts and gold), waiting until the owner takes it. The sample town's receipts are stored
// for an account at its first login; the login lists those still waiting. Callers hold a
// StoreTransaction.
#include <cstdint>
#include <optional>

#include "TownStore.h"

struct cJSON;

namespace server {
class MatingReceiptStore {
public:
    struct Receipt {
        int64_t heart = 0;
        int64_t gold = 0;
    };

    explicit MatingReceiptStore(TownStore& town) : town_(town), store_(town.Store()) {}

    // Stores the receipts of a login's "RECEIPTABLE_MATING_DRAGONS" for an account that never had
    // its receipts stored, for the dragons it holds; data without that list seeds nothing.
    void SeedOnce(int64_t account, const cJSON* data);
    // Replaces the login's (or resume's) "RECEIPTABLE_MATING_DRAGONS" with the account's waiting receipts.
    void PutLogin(int64_t account, cJSON* data);
    // Takes the receipt waiting on the dragon; nothing (and nothing changed) when none waits.
    std::optional<Receipt> Take(int64_t account, int64_t dragonNo);
    // A partner's mating earned the dragon a receipt (added to one already waiting).
    bool Add(int64_t account, int64_t dragonNo, int64_t from, int64_t heart, int64_t gold, bool npc);

private:
    TownStore& town_;
    GameStore& store_;
};
}  // namespace server
