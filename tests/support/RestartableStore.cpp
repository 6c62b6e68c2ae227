#include "support/RestartableStore.h"

TestServer& RestartableStore::Start() {
    // The old server ends first: two servers on one folder refuse each other.
    Stop();
    server_ = std::make_unique<TestServer>(false, folder_.path);
    return *server_;
}

void RestartableStore::Stop() { server_.reset(); }
