#pragma once
// The game server's laboratory requests. spread/spread answers with its fixture, the base dragon
// reloaded with the resource's part, and the laboratory cooling down for the part's price band
// (master_dragon_parts_spread_cost.csv); it remembers the attempt (laboratory, pair, part) per
// account, also when a test queued the reply. spread/retry works the retry's rubies ("c": the
// band's retry_cash) and the consumed resource's part list ("m") out anew from that attempt and
// refuses a mismatch or a retry without an attempt; spread/unlock works the rubies out from the
// laboratory's cool-down left (one ruby per started SPREAD_LAB_UNLOCK_WEIGHT_MINUTE ×
// SPREAD_LAB_UNLOCK_WEIGHT_CASH minutes). What they cost is spent from the account, once: a first
// try the band's gold, energy, heart and rubies, lowered by the login's laboratory buffs as the
// client lowers them, and a retry its rubies, lowered by the retry-ruby buff.
#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "AccountLedger.h"
#include "GameDesk.h"
#include "LoginBuffs.h"

namespace server {
class SpreadDesk : public GameDesk {
public:
    static constexpr int kPartSlots = 10;

    SpreadDesk(const std::string& root, AccountLedger& ledger);

    bool Handles(const std::string& category, const std::string& action) const override;
    std::string Reply(int account, const std::string& category, const std::string& action, const std::string& body,
                      const std::string& fixture) override;
    void NoteQueuedReply(int account, const std::string& category, const std::string& action,
                         const std::string& body, const std::string& reply) override;
    void NoteLogin(int account, const cJSON* reply) override;

private:
    struct Attempt {
        int labNo = 0;
        int baseNo = 0;
        int resourceNo = 0;
        int part = 0;
    };
    struct CostBand {
        int cooltime = 0;
        int retryCash = -1;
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
    void RememberAttempt(int account, const std::string& body, const std::string& reply);
    const CostBand* FindBand(int part, int value) const;
    Parts PartsOf(int dragonNo) const;
    void PutBaseWithPart(cJSON* data, int baseNo, int part, int value) const;
    static std::string PartList(const Parts& parts);
    // The strongest value of the effect among the account's login buffs in force now; 0 without one.
    int BuffValue(int account, const std::string& effect) const;
    bool ChargeFirstTry(int account, const CostBand& band);
    int RetryPrice(int account, int retryCash) const;

    AccountLedger& ledger_;
    std::mutex mutex_;
    std::vector<CostBand> bands_;                         // in file order: the first listing a value holds
    std::map<int, Parts> loginParts_;                     // dragon number -> parts at login
    std::map<int, std::string> loginDragons_;             // dragon number -> its login record (JSON)
    int64_t unlockSecondsPerRuby_ = 60;
    std::map<int, Attempt> attempts_;                     // account -> the last attempt, until retried
    std::map<int, std::map<int, int64_t>> cooldownEnds_;  // account -> laboratory -> end (seconds)
    std::map<int, int64_t> loginCooldownEnds_;            // laboratory -> end at login
    LoginBuffs buffs_;  // the laboratory buffs of each account's login
};
}  // namespace server
