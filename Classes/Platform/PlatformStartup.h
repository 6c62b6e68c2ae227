#pragma once
// Start-up of the platform layer inside the engine start-up: the facade, the login screens in the
// scene registry, the protocol's analytics and logout entries, and the frame step that hands
// notifications posted from other threads to the main thread.
void StartPlatform();

// The launch's platform duties after the engine runs: the account view controller, then the
// publisher's configuration, fetched synchronously before the first frame step.
void FinishPlatformLaunch();

// The end of a launch: the account view controller's subscriptions go (the next launch in this
// process subscribes again), with any notification still waiting for the main thread, and the
// platform layer forgets the launch's player, configuration and purchase bookkeeping.
void StopPlatform();
