#pragma once
// A test server on a store folder of its own that a test stops and starts again, to see what the
// store kept across a restart: the folder, the server on it and the restart in one place.
#include <memory>
#include <string>

#include "support/StoreSession.h"
#include "support/TestServer.h"

class RestartableStore {
public:
    RestartableStore() = default;
    RestartableStore(const RestartableStore&) = delete;
    RestartableStore& operator=(const RestartableStore&) = delete;

    // Ends the server started before, as the end of its process would, and starts a new one on the
    // same folder. The test checks Running() on what it gives.
    TestServer& Start();
    // Ends the running server, so the test may set up the store as no request can.
    void Stop();
    const std::string& Folder() const { return folder_.path; }

private:
    StoreDataFolder folder_;
    // Declared after the folder, so it ends before the folder is removed.
    std::unique_ptr<TestServer> server_;
};
