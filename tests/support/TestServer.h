#pragma once
// Runs the local test server (tools/testserver) as a process of its own on free loopback ports for
// one test, optionally with a TLS listener on a certificate made for the run, and points the
// client's protocol at it. Tests steer its faults and read the requests it decoded. A server that
// keeps its store in memory is forked from the process's forking test server (ForkingTestServer.h);
// one with a data folder is spawned.
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

// One request the server received: what it observed, apart from the request's own members.
struct ServerLogEntry {
    std::string channel;  // "http", "https" or "account"
    std::string path;
    bool decoded = false;
    bool signatureOk = false;
    std::map<std::string, std::string> fields;  // m, f, j, k, a, ... as decoded

    // The member's value; "" when the request did not carry it.
    std::string Field(const std::string& key) const;
    // "category/action" of a game-server request ("auth/login").
    std::string Action() const { return Field("m") + "/" + Field("f"); }
};

// The clock a server started without an offset reads, in milliseconds and in whole seconds (the
// system's, rounded down). A test that bounds a server's stamp by the time reads this one:
// `std::time` reads a coarser clock that can still show the last second a few milliseconds after
// the server's turned.
int64_t ServerClockMilliseconds();
int64_t ServerClockSeconds();

// The actions of the logged requests, oldest first.
std::vector<std::string> Actions(const std::vector<ServerLogEntry>& log);

class TestServer {
public:
    // `dataFolder`: where the server keeps its store, so a server started later on the same folder
    // finds the accounts as they were; "" keeps the store in memory for this server alone.
    // `clockOffsetSeconds`: how far the server's clock runs ahead of the system's from its start.
    // `rootFolder`: the server's data (schema, fixtures, configuration) in place of the sample's,
    // for a server with a data folder. A server that refuses to start is not Running; what it said
    // is in ErrorOutput.
    explicit TestServer(bool withTls = false, const std::string& dataFolder = "",
                        int64_t clockOffsetSeconds = 0, const std::string& rootFolder = "");
    ~TestServer();
    TestServer(const TestServer&) = delete;
    TestServer& operator=(const TestServer&) = delete;

    bool Running() const { return pid_ > 0 && port_ > 0; }
    // Ends the server with SIGTERM and waits for it: "" when it exited with status 0, else what
    // went wrong. The destructor stops a running server and fails the test on a non-empty answer.
    std::string Stop();
    // Ends the server at once with SIGKILL, as a crash would, and waits for it.
    void Kill();
    // The server's process, for a test that ends it some other way.
    int Pid() const { return pid_; }
    // What a server with a data folder wrote to its error output so far (the store's messages).
    std::string ErrorOutput() const;
    std::string HttpBase() const;
    std::string HttpsBase() const;
    const std::string& CaFile() const { return certFile_; }

    // Key, salt, addresses and CA file of the client set for this server; the timeout in seconds.
    void ConfigureClient(int timeoutSeconds = 30) const;
    // The same for a server of another process (a child test process is handed the address).
    static void ConfigureClientFor(const std::string& httpBase, const std::string& httpsBase,
                                   const std::string& caFile = {}, int timeoutSeconds = 30);

    // The requests decoded so far, oldest first.
    std::vector<ServerLogEntry> Log() const;
    void Clear() const;
    // Plans a fault for the next replies: "mode=http500", "mode=status&status=-7500&msg=Full" ...;
    // "&path=field/harvest_batch" waits for that game request, whatever other requests come first.
    void SetFault(const std::string& query) const;
    // The same for the account-server endpoints: "mode=delay&delay_ms=6000", "mode=close", "mode=padpast",
    // "mode=reply&msg=<percent-escaped JSON>" (that reply, encoded as usual); "&path=/auth/login"
    // waits for that endpoint.
    void SetAccountFault(const std::string& query) const;
    // Plans a fault for the next static-file replies: "mode=close", "mode=http500", "mode=redirect",
    // "mode=delay&delay_ms=300"; "&path=patches/1.1.2/latest.cfg" waits for that file.
    void SetStaticFault(const std::string& query) const;
    // One-shot replies: the next request for the game category/action gets this JSON (encoded as
    // usual), the next GET of the static path gets these bytes. Queued replies go oldest first.
    void QueueReply(const std::string& category, const std::string& action, const std::string& json) const;
    void QueueStaticFile(const std::string& path, const std::string& bytes) const;
    // Server time passes at once: the server's clock moves ahead by the seconds. Returns the
    // server's now afterwards (-1 when it did not answer).
    int64_t AdvanceClock(int64_t seconds) const;
    // Moves the server's clock just past the second (nothing when it is past already); false
    // when the server did not answer.
    bool AdvanceClockPast(int64_t second) const;
    // From now on every second of the server's clock reads these milliseconds (a test's server
    // starts at 250); -1 lets them run as the system's do. False when the server did not answer.
    bool HoldClockMillisecond(int32_t millisecond) const;
    // What the server's billing credited: {"orders": {id: times}, "cash": {account: cash}, "refused": n}.
    std::string BillingState() const;
    // The next rolls of the server's chance, "R1,R2...", each held to its draw's range: a box's
    // reward is the row where the roll falls among the weights, a laboratory try succeeds when
    // the roll is below its rate in percent.
    void PlanDraws(const std::string& rolls) const;
    // "state" when the server builds the action's reply from its store, "fixture" when it answers
    // with the action's sample file ("" when it did not answer).
    std::string AnswerSource(const std::string& category, const std::string& action) const;

private:
    std::string Control(const std::string& pathAndQuery) const;
    // SIGTERM or SIGKILL to the server.
    void Signal(int signal) const;
    // The server's wait status once it has ended, waiting up to timeoutMs; nothing when it has not.
    std::optional<int> WaitForEnd(int timeoutMs) const;
    // Forgets the ended server.
    void Release();

    std::string folder_;
    std::string certFile_, keyFile_;
    int pid_ = -1;
    int port_ = 0;
    int tlsPort_ = 0;
    int forkConnection_ = -1;  // a forked server's connection to the forking server
};

// Steps the protocol (HTTP results, replies, next request) until done() holds or the time is up.
bool PumpNetworkUntil(const std::function<bool()>& done, int timeoutMs = 10000);
// Steps until the queue is empty, nothing is pending and no HTTP work is left.
bool PumpNetworkIdle(int timeoutMs = 10000);
// A plain GET through libcurl; "" on failure.
std::string HttpGetText(const std::string& url);
