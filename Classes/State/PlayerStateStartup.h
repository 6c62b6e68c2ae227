#pragma once
// Start-up of the player state: the game constants from the master data, the reply handlers in
// the protocol's dispatch table, the links to the scene manager and the tutorial guide, and the
// engine's sources: the resume request, the friend-visit wait of "Loading" and the rank stars.
void StartPlayerState();
