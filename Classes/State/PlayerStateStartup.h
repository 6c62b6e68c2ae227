#pragma once
// Start-up of the player state: the game constants from the master data, the reply handlers in
// the protocol's dispatch table, and the links to the scene manager and the tutorial guide.
void StartPlayerState();
