/*
 * Turns a request to leave into either a handler call or a flag and status that the run loop
 * polls.
 */
#include "App/ApplicationExit.h"

#include <utility>

#include "App/Log.h"

namespace {
std::function<void(int)> g_exitHandler;
bool g_exitRequested = false;
int g_exitStatus = 0;
}  // namespace

void ExitApplication(int status) {
    LogPrintf("Leaving the application (status %d)\n", status);
    if (g_exitHandler) {
        // The flag stays unset on this path, so ExitRequested does not report an exit the handler
        // took over.
        g_exitHandler(status);
        return;
    }
    g_exitRequested = true;
    g_exitStatus = status;
}

void SetExitHandler(std::function<void(int)> handler) { g_exitHandler = std::move(handler); }

bool ExitRequested() { return g_exitRequested; }

int RequestedExitStatus() { return g_exitStatus; }

void ClearExitRequest() {
    g_exitRequested = false;
    g_exitStatus = 0;
}
