#pragma once
// The requests the server received, decoded, so tests can assert on what the client sent. Only a
// server whose tests read it keeps it, and then within bounds: beyond either, the oldest entries go.
#include <cstddef>
#include <deque>
#include <map>
#include <mutex>
#include <string>

namespace server {
struct LoggedRequest {
    std::string channel;                        // "http", "https" or "account"
    std::string path;                           // the request path without its query
    std::map<std::string, std::string> fields;  // decoded query members (j percent-decoded)
    bool decoded = false;                       // the encoding could be undone
    bool signatureOk = false;
    bool routeKnown = false;  // it names a request the server answers; only such a one is kept
};

class RequestLog {
public:
    // Far more than a test sends between two clears; a request decodes to at most 4 MiB.
    static constexpr size_t kMaxEntries = 10000;
    static constexpr size_t kMaxBytes = 32 * 1024 * 1024;

    // `keep`: whether entries are kept (a server with the test controls, which read them) or the
    // requests are only printed.
    explicit RequestLog(bool keep, size_t maxEntries = kMaxEntries, size_t maxBytes = kMaxBytes)
        : keep_(keep), maxEntries_(maxEntries), maxBytes_(maxBytes) {}

    void Add(LoggedRequest request);
    // A JSON array of every entry, oldest first: {"channel", "path", "decoded", "signature_ok",
    // "fields": {the request's members}}.
    std::string ToJson() const;
    void Clear();

private:
    // What an entry holds, counted in its texts' bytes.
    static size_t SizeOf(const LoggedRequest& request);

    const bool keep_;
    const size_t maxEntries_, maxBytes_;
    mutable std::mutex mutex_;
    std::deque<LoggedRequest> entries_;
    size_t bytes_ = 0;  // the entries' SizeOf
};
}  // namespace server
