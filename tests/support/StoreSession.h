#pragma once
// The local test server spoken to as the client speaks, without the game: a signed session of one
// account (the sample key and salt), its login and the members of a login's data the store tests
// read; and a data folder of its own for a server whose store a test restarts.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "App/PropertyTree.h"
#include "support/TestServer.h"

// The sample town's member and account.
inline constexpr int32_t kSampleMember = 10001;
// The sample town's dragons: its master, one researching, one cooling down from a mating, and Jade.
inline constexpr int kMaster = 11, kResearching = 12, kCooling = 13, kJade = 15;

// One signed session of an account, as the client signs and encodes its requests.
struct StoreSession {
    explicit StoreSession(const TestServer& on) : server(on) {}

    const TestServer& server;
    int32_t account = 0;
    std::string loginKey;
    // The server's time at the login; each request of the session is signed one second after the
    // one before, so no two are the same request (the server answers an exact replay as then). The
    // count is shared by the session's copies and threads.
    int64_t loginTime = 0;
    std::shared_ptr<std::atomic<int64_t>> sent = std::make_shared<std::atomic<int64_t>>(0);

    // The decoded reply; an empty tree when none came.
    std::unique_ptr<PropertyTree> Send(const std::string& category, const std::string& action,
                                       const std::string& body) const;
    // The encoded query of a new request of the session, and the decoded reply text to a query
    // sent as it stands ("" when none came): sent twice, it is an exact replay.
    std::string Query(const std::string& category, const std::string& action, const std::string& body) const;
    std::string Exchange(const std::string& query) const;
};

// A request's text ("m=...&f=...") encoded with the sample key as the client encodes a query.
std::string EncodedQuery(const std::string& text);
// The decoded reply text to a query sent to the game server at that address ("" when none came).
std::string ExchangeAt(const std::string& httpBase, const std::string& query);

// The encoded query of the member's login, as the client sends it before it has a session.
std::string LoginQuery(int32_t member);

// Logs the member in; the session and the login's data ("D"), or null when refused. `appVersion`:
// the app version the login names ("a"), none when empty.
std::unique_ptr<PropertyTree> LogIn(StoreSession& session, int32_t member,
                                    const std::string& appVersion = "");
// The same, but the whole reply (its data and what lies beside it, the museum progress "M").
std::unique_ptr<PropertyTree> LogInReply(StoreSession& session, int32_t member,
                                         const std::string& appVersion = "");

// A server of its own (on the data folder; "" keeps its store in memory) and the sample member's
// login to it (null when none came).
struct SampleSession {
    explicit SampleSession(const std::string& dataFolder = "")
        : server(false, dataFolder), login(server.Running() ? LogIn(session, kSampleMember) : nullptr) {}

    TestServer server;
    StoreSession session{server};
    std::unique_ptr<PropertyTree> login;
};

// Collects the sample tournament's entry with no prize (a finish reply the test queues): its dragon,
// the master, is home again and nothing else changes. False when the finish was refused.
bool CollectSampleTournamentUnpaid(const StoreSession& session);

// A request the server must refuse: what is sent, the status it is answered with and why (for the
// failure message).
struct Refusal {
    std::string category, action, body;
    int status = -1;
    std::string why;
};
// Sends each request in turn; each must be answered with its status.
void ExpectRefused(const StoreSession& session, const std::vector<Refusal>& refusals);

// The whole status array ("T") of a reply's or a login's data.
std::vector<int> StatusSlots(const PropertyTree& data);
// The field object or the standing dragon of that number in a login's lists, or null.
const PropertyTree* FieldObject(const PropertyTree& data, int number);
const PropertyTree* Dragon(const PropertyTree& data, int number);
// The first ten parts of a standing dragon of a login (or a visit), as a mating request names its
// partner ("tc"), and such a request's body.
std::string CostumeText(const PropertyTree& login, int dragonNo);
std::string MatingBody(int own, int partnerAccount, int partner, const std::string& costumes);
// The gold of a login's status array.
int Gold(const PropertyTree& data);
// How many items of the kind and id a login's inventory holds.
int Held(const PropertyTree& data, int kind, int id);
// The names of the buffs an "E" object lists ("BUFF"), in order; none for a null one.
std::vector<std::string> BuffNames(const PropertyTree* events);

// One round of a kill campaign: a server on the data folder, the sample member logged in, `work`
// run on `threads` threads (each given its index and the stop flag) until the server is killed
// `killAfter` into the round. Work that sees no reply was cut off by the kill.
void KillDuringWork(
    const std::string& dataFolder, int threads, std::chrono::milliseconds killAfter,
    const std::function<void(const StoreSession&, int thread, const std::atomic<bool>& stop)>& work);

// A new empty folder under the temporary folder, removed with everything in it when this goes.
struct StoreDataFolder {
    StoreDataFolder();
    ~StoreDataFolder();
    StoreDataFolder(const StoreDataFolder&) = delete;
    StoreDataFolder& operator=(const StoreDataFolder&) = delete;

    std::string path;
};

// A server root (a TestServer's rootFolder): the sample's data with the sample's key and salt and
// these settings of server_config.json besides ("\"session_idle_seconds\": 1").
struct ServerRootWith {
    explicit ServerRootWith(const std::string& settings);

    StoreDataFolder folder;
    const std::string& Path() const { return folder.path; }
};

// The settings of a server that waits only briefly for a store another process holds, so a test
// of such a lock does not wait out the real busy time-out.
inline constexpr const char* kBriefBusyTimeout = R"("store_busy_timeout_ms": 100)";
