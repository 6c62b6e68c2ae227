#pragma once
// Brings the protocol up at engine start-up: reads its settings, resets the packet ids and the
// login key, loads "config_live.json" and registers the two steps of the frame loop (replies
// first, then the next request).
bool StartNetwork();

// One frame's work without the engine loop: hands finished HTTP results to their callbacks, then
// processes at most one reply and sends the next request. Tools and tests that drive the protocol
// themselves call this.
void StepNetwork();
