#pragma once
// A signed session of one account on a test server, spoken as the client signs and encodes its
// requests, for tests that look at what the server's store keeps; and a fresh data folder for a
// server whose store must outlive a restart.
#include <cstdint>
#include <memory>
#include <string>

#include "App/PropertyTree.h"
#include "support/TestServer.h"

// The sample town's member and account.
constexpr int32_t kSampleTownMember = 10001;

struct Session {
    explicit Session(const TestServer& on) : server(on) {}

    const TestServer& server;
    int32_t account = 0;
    std::string loginKey;

    // The decoded reply; an empty tree when none came.
    std::unique_ptr<PropertyTree> Send(const std::string& category, const std::string& action,
                                       const std::string& body) const;
};

// Logs the member in; the session and the login's data ("D"), or null when refused.
std::unique_ptr<PropertyTree> LogIn(Session& session, int32_t member);

// A new empty folder under the temporary folder, removed with the remover.
std::string NewFolder();
struct FolderRemover {
    std::string path;
    ~FolderRemover();
};
