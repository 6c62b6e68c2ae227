#pragma once
// The game server's dragon tournament, one record per account kept in the store (the login lists
// it as "TOURNAMENT"; an account starts with the sample login's). tournament/start {"fn","dn"}
// enters a standing dragon of the town into the open tournament of that building for its gold
// fee: the dragon's place follows how well it fits (1 with the favoured race and ball, one place
// lower for each it lacks) and the tournament runs kRunSeconds. tournament/finish {"fn"} after the
// end pays the sample's prize list (tournament_finish.json: there is no master table of prizes)
// into the store once and opens the next tournament. A request the record does not allow (another
// building, a dragon already entered, not held or away at research, too little gold, a finish before the end
// or with no entry) is refused (-1) and changes nothing.
#include <string>

#include "AccountLedger.h"
#include "GameDesk.h"
#include "RewardGrant.h"
#include "ServerJson.h"
#include "TownStore.h"

namespace server {
class TournamentDesk : public GameDesk {
public:
    static constexpr int64_t kRunSeconds = 3600;

    TournamentDesk(const std::string& root, GameStore& store, TownStore& town, AccountLedger& ledger);

    bool Handles(const std::string& category, const std::string& action) const override {
        return category == "tournament" && (action == "start" || action == "finish");
    }
    std::string Reply(int account, const std::string& category, const std::string& action,
                      const std::string& body, const std::string& fixture) override;
    // A queued entry or finish the client was told of is what the record then holds.
    void NoteQueuedReply(int account, const std::string& category, const std::string& action,
                         const std::string& body, const std::string& reply) override;
    // The record a login served (the store's, or the one a test queued) is the account's.
    void NoteLogin(int account, const cJSON* reply) override;
    // The account's tournament as kept; the sample's, its end moved with the town's making, when
    // none is kept yet.
    void PutLogin(int account, cJSON* data) override;

private:
    // The account's record; the sample's when the store holds none yet.
    Json Record(int account);
    void Keep(int account, const cJSON* record);
    std::string Start(int account, const cJSON* request);
    std::string Finish(int account, const cJSON* request);

    GameStore& store_;
    TownStore& town_;
    AccountLedger& ledger_;
    RewardGrant grant_;
    std::string sampleRecord_;   // the sample login's TOURNAMENT
    int64_t sampleWritten_ = 0;  // the sample login's stamp ("T"), which its END_DATE is written against
    std::string prizes_;         // the sample finish: its REWARDS, E.TREASURE and NEW_TOURNAMENT
};
}  // namespace server
