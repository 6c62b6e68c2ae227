#pragma once
// Speaking to the local test server's game actions as the client does, without the client: a
// signed session of one account, its login, and the members of a login's data the store tests
// read. The server's data folder lives in a temporary folder of the test.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "App/PropertyTree.h"

class TestServer;

// One signed session of an account, as the client signs and encodes its requests.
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

// The whole status array ("T") of a reply's or a login's data.
std::vector<int> StatusArray(const PropertyTree& data);
// The field object of that number in a login's list, or null.
const PropertyTree* FieldObject(const PropertyTree& data, int number);

// A new empty folder under the temporary folder, and its removal with everything in it.
std::string NewFolder();
struct FolderRemover {
    std::string path;
    ~FolderRemover();
};
