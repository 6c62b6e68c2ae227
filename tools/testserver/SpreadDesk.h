#pragma once
// The game server's laboratory requests, on the account's town in the store. spread/spread
// {"f","b","m","p"} needs a ready laboratory of the town and two of its standing dragons, neither
// away (TownStore::Away); the resource dragon is consumed (a master hands its title on, named in
// the reply's NEW_MASTER_DRAGON_NO), the base dragon takes the resource's part when the try
// succeeds, and the laboratory cools down for the part's price band
// (master_dragon_parts_spread_cost.csv); a failed try is stored as the attempt a retry may pay
// for, with the consumed dragon's parts. spread/retry works the retry's rubies ("c": the band's
// retry_cash) and the consumed resource's part list ("m") out anew from that attempt and refuses a
// mismatch or a retry without an attempt; spread/unlock works the rubies out from the laboratory's
// stored cool-down left (one ruby per started SPREAD_LAB_UNLOCK_WEIGHT_MINUTE ×
// SPREAD_LAB_UNLOCK_WEIGHT_CASH minutes) and makes it ready. What they cost is spent from the
// account, once: a first try the band's gold, energy, heart and rubies, lowered by the login's
// laboratory buffs as the client lowers them, and a retry its rubies, lowered by the retry-ruby
// buff. The base dragon of a reply is the stored one. A try succeeds by the server's chance
// (DrawPlan: a roll below the rate in percent) at the rate the laboratory shows: the resource's
// base rate (SpreadRateBook), raised by the login's "spread_lab_rate_up" share and
// "spread_lab_rate_up_plus" points, at most 100; a retry's rate is the first try's plus the band's
// retry_rate, raised by "spread_lab_retray_rate_up", within 0 to 100.
#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "AccountLedger.h"
#include "BuffBook.h"
#include "DrawPlan.h"
#include "GameDesk.h"
#include "SpreadRateBook.h"
#include "TownStore.h"

namespace server {
class SpreadDesk : public GameDesk {
public:
    static constexpr int kPartSlots = 10;

    SpreadDesk(const std::string& root, GameStore& store, TownStore& town, AccountLedger& ledger,
               DrawPlan& draws);

    bool Handles(const std::string& category, const std::string& action) const override;
    std::string Reply(int account, const std::string& category, const std::string& action,
                      const std::string& body, const std::string& fixture) override;
    void NoteQueuedReply(int account, const std::string& category, const std::string& action,
                         const std::string& body, const std::string& reply) override;
    // The login's laboratory buffs; and a laboratory of a login a test queued that the store lacks
    // joins the stored town, so the town the client was shown is the one its transfers are checked on.
    void NoteLogin(int account, const cJSON* reply) override;

private:
    struct Attempt {
        int labNo = 0;
        int baseNo = 0;
        int part = 0;
        std::string resourceParts;  // the consumed dragon's COSTUME01..10, joined by ","
    };
    struct CostBand {
        int cooltime = 0;
        int retryCash = -1;
        int retryRate = 0;
        int gold = 0;
        int cash = 0;
        int energy = 0;
        int heart = 0;
        std::array<std::vector<int>, kPartSlots> values;
    };
    using Parts = std::array<int, kPartSlots>;

    std::string Spread(int account, const std::string& body, const std::string& fixture);
    std::string Retry(int account, const std::string& body, const std::string& fixture);
    std::string Unlock(int account, const std::string& body, const std::string& fixture);
    // Consumes the resource, moves the part on success (else stores the attempt) and starts the
    // laboratory's cool-down, as a first try's reply says.
    int64_t ApplyFirstTry(int account, const cJSON* request, const cJSON* reply);
    std::optional<Attempt> StoredAttempt(int account);
    // The laboratory's cool-down end in the store (-1: none); nothing when the town has no such laboratory.
    std::optional<int64_t> CooldownEnd(int account, int labNo);
    void SetCooldownEnd(int account, int labNo, int64_t end);
    const CostBand* FindBand(int part, int value) const;
    std::optional<Parts> PartsOf(int account, int dragonNo);
    // The stored base dragon after the part moved over, as the reply's "DRAGON_INFO".
    void PutBase(int account, cJSON* data, int baseNo);
    static std::string PartList(const Parts& parts);
    // The strongest value of the effect among the account's login buffs in force now; 0 without one.
    int BuffValue(int account, const std::string& effect) const;
    bool ChargeFirstTry(int account, const CostBand& band);
    int RetryPrice(int account, int retryCash) const;
    // The success rates the laboratory shows: a first try's with the resource of that record, and a
    // retry's after a first try of `firstRate`.
    int FirstTryRate(int account, const cJSON* resource) const;
    int RetryRate(int account, int firstRate, int retryRate) const;

    GameStore& store_;
    TownStore& town_;
    AccountLedger& ledger_;
    std::mutex mutex_;
    std::vector<CostBand> bands_;  // in file order: the first listing a value holds
    int64_t unlockSecondsPerRuby_ = 60;
    BuffBook buffs_;  // the buffs of each account's login
    const SpreadRateBook rates_;
    DrawPlan& draws_;
};
}  // namespace server
