#pragma once
// The local test server spoken to as the client speaks, without the game: a signed session of one
// account (the sample key and salt), its login and the records of a login's town; and a data
// folder of its own for a server whose store a test restarts.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "App/PropertyTree.h"
#include "support/TestServer.h"

// The sample town's member and account.
inline constexpr int32_t kSampleMember = 10001;

// One signed session of an account, as the client signs and encodes its requests.
struct StoreSession {
    explicit StoreSession(const TestServer& on) : server(on) {}

    const TestServer& server;
    int32_t account = 0;
    std::string loginKey;

    // The decoded reply; an empty tree when none came.
    std::unique_ptr<PropertyTree> Send(const std::string& category, const std::string& action,
                                       const std::string& body) const;
};

// Logs the member in; the session and the login's data ("D"), or null.
std::unique_ptr<PropertyTree> LogIn(StoreSession& session, int32_t member);

int Gold(const PropertyTree& data);
// The whole status array.
std::vector<int> Status(const PropertyTree& data);
// The field object or the standing dragon of that number in a login's lists, or null.
const PropertyTree* FieldObject(const PropertyTree& data, int number);
const PropertyTree* Dragon(const PropertyTree& data, int number);
// How many items of the kind and id a login's inventory holds.
int Held(const PropertyTree& data, int kind, int id);

// A new empty folder under the temporary folder, removed with its contents when this goes.
struct StoreFolder {
    StoreFolder();
    ~StoreFolder();
    StoreFolder(const StoreFolder&) = delete;
    StoreFolder& operator=(const StoreFolder&) = delete;

    std::string path;
};
