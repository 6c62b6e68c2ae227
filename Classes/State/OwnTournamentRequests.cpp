#include "State/OwnTournamentRequests.h"

#include "Network/ProtocolId.h"
#include "Network/RequestBody.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"

namespace {
// The own town's tournament record, or null before login or without a tournament.
TournamentRecord* OwnTournament() {
    TownObject* town = GameStateManager::Get().GetMyTown();
    return town ? town->tournament.get() : nullptr;
}
}  // namespace

int RequestTournamentStart(int32_t dragonNo) {
    TournamentRecord* tournament = OwnTournament();
    if (!tournament) return 0;
    RequestBody body;
    body.Number("fn", tournament->buildingNo).Number("dn", dragonNo);
    const int queued = body.QueueOnce(ProtocolId::TournamentStart, "tournament", "start", {"fn"});
    // The entry is under way only once queued: an entry that never went out leaves the building
    // offering the tournament.
    if (queued == 1) tournament->enteredDragonNo = dragonNo;
    return queued;
}

int RequestTournamentFinish() {
    const TournamentRecord* tournament = OwnTournament();
    if (!tournament) return 0;
    return QueueOneNumberOnce(ProtocolId::TournamentFinish, "tournament", "finish", "fn",
                              tournament->buildingNo);
}
