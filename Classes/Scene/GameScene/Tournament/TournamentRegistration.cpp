/*
 * Registers the tournament's two scenes and its reply handlers in one call; without parts.screens
 * it registers nothing.
 */
#include "Scene/GameScene/Tournament/TournamentRegistration.h"

#include "Scene/GameScene/Tournament/SceneTournamentList.h"

void RegisterTournamentFeature(FeatureParts parts, const TournamentFeatureViews& field) {
    if (!parts.screens) return;
    SceneTournamentList::Register();
    SceneTournamentReward::Register(field);
    RegisterTournamentReplyHandlers(field);
}
