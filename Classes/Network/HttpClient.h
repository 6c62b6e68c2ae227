#pragma once
// The HTTP client: GET requests performed by libcurl on one worker thread. Outcomes are queued and
// handed to their callbacks by DeliverResults, which the main thread calls, so both callbacks run
// on the main thread. HTTPS verifies the peer with the system's store or a configured CA file.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Network/LowSpeedLimit.h"

struct HttpResult {
    bool ok = false;
    std::string body;            // the response body when ok
    int64_t errorCode = 0;       // curl's code, or the HTTP status of a refused response
    std::string errorText;       // a description of the failure
    std::string failingAddress;  // the URL without its query, when known
    // A download whose file could not be made or written for a full disk: no fault of the server.
    bool diskFull = false;
};

class HttpClient {
public:
    using Callback = std::function<void(const HttpResult&)>;
    // Bytes of the body received so far.
    using ProgressCallback = std::function<void(int64_t received)>;

    static HttpClient& Get();
    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // PEM file of extra trusted certificates for HTTPS ("" uses the system store only).
    void SetCaFile(const std::string& path);
    // Starts a GET; the callback runs later on the thread that calls DeliverResults.
    void Get(const std::string& url, int timeoutSeconds, Callback callback);
    // Starts a GET whose body is streamed into the file at the path (truncated first). A body past
    // maxBytes fails the request; a failed download's file is removed. Progress and the outcome run
    // on the thread that calls DeliverResults; result.body stays empty.
    void Download(const std::string& url, const std::string& path, LowSpeedLimit lowSpeed, int64_t maxBytes,
                  ProgressCallback progress, Callback callback);
    // Runs the callbacks of finished requests and of download progress; returns how many ran. Main thread.
    int DeliverResults();
    // True while a request is queued, running, or finished and not yet delivered.
    bool Busy() const;
    // Blocks until a finished request waits for DeliverResults, or the time is up (tools, tests).
    bool WaitForResults(int timeoutMs) const;
    // Forgets every request made so far: queued ones never start, a running one is cut short, and
    // no callback of any of them runs. Main thread (a launch ends: its replies are nobody's now).
    void ForgetTransfers();

    // Largest accepted response body; a larger body fails the request.
    static constexpr size_t kMaxBodySize = 64u * 1024u * 1024u;

private:
    struct Job {
        uint64_t generation = 0;  // the ForgetTransfers count when the request was made
        std::string url;
        int timeoutSeconds;  // whole transfer, for requests kept in memory
        Callback callback;
        std::string path;  // download target, "" for a body kept in memory
        int64_t maxBytes = 0;
        ProgressCallback progress;
        LowSpeedLimit lowSpeed;  // downloads
    };
    struct Done {
        uint64_t generation = 0;
        HttpResult result;
        Callback callback;
        std::function<void()> progress;  // set for a progress note instead of an outcome
    };
    struct FileSink;
    static size_t WriteToFile(char* data, size_t size, size_t count, void* user);
    void QueueProgress(const Job& job, int64_t received);

    void WorkerLoop();
    // One request on the worker's handle, which keeps its connections open for the next one.
    HttpResult Perform(void* curl, const Job& job);

    mutable std::mutex mutex_;
    mutable std::condition_variable wake_;
    std::deque<Job> jobs_;
    std::vector<Done> done_;
    int running_ = 0;
    bool stopping_ = false;
    mutable std::atomic<bool> abortTransfers_{false};
    std::atomic<uint64_t> generation_{0};
    std::string caFile_;
    std::thread worker_;
};

// The URL up to its query: what may be logged or reported.
std::string StripQuery(const std::string& url);
