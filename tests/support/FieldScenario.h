#pragma once
// The way a scenario reaches the town field: launch, the patch, the nickname asked of a player
// without an identity, the game login against the local test server, the tap on the title, and
// "MainField" on top.
class ScenarioDriver;

bool ReachField(ScenarioDriver& game);
