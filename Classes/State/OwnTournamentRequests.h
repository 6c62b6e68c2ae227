#pragma once
// The tournament's requests, which go out for the building of the own town's tournament record.
#include <cstdint>

// Both read the own town's tournament record; without one nothing is sent. Start first records
// the entered dragon in it.
int RequestTournamentStart(int32_t dragonNo);
int RequestTournamentFinish();
