#pragma once
// A signed session of one account with the local test server, spoken to as the client speaks
// (signed, encoded requests; decoded replies), for the tests of the server's store; and a data
// folder of its own that a test removes when done.
#include <memory>
#include <string>

#include "App/PropertyTree.h"
#include "support/TestServer.h"

struct StoreSession {
    explicit StoreSession(const TestServer& on) : server(on) {}

    const TestServer& server;
    int32_t account = 0;
    std::string loginKey;

    // The decoded reply; an empty tree when none came.
    std::unique_ptr<PropertyTree> Send(const std::string& category, const std::string& action,
                                       const std::string& body) const;
};

// Logs the member in; the session and the login's data ("D"), or null when refused.
std::unique_ptr<PropertyTree> LogInMember(StoreSession& session, int32_t member);

// A fresh folder under the temporary folder, removed with everything in it at the end of its scope.
struct StoreDataFolder {
    StoreDataFolder();
    ~StoreDataFolder();
    StoreDataFolder(const StoreDataFolder&) = delete;
    StoreDataFolder& operator=(const StoreDataFolder&) = delete;
    std::string path;
};
