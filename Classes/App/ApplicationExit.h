#pragma once
// The one way the game leaves the process on its own decision (a server status that quits, a patch
// that needs a fresh start, the developer town reset). By default the run loop ends cleanly after the
// current firing and the process exits with the status; tests install a handler to observe the exit.
#include <functional>

void ExitApplication(int status);

// An empty handler restores the default.
void SetExitHandler(std::function<void(int status)> handler);

// For the shell's run loop: whether the default handler was asked to leave, and with which status.
bool ExitRequested();
int RequestedExitStatus();
void ClearExitRequest();
