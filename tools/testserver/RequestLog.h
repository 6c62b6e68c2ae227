#pragma once
// Every request the server received, decoded, so tests can assert on what the client sent.
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace server {
struct LoggedRequest {
    std::string channel;                        // "http", "https" or "account"
    std::string path;                           // the request path without its query
    std::map<std::string, std::string> fields;  // decoded query members (j percent-decoded)
    bool decoded = false;                       // the encoding could be undone
    bool signatureOk = false;
};

class RequestLog {
public:
    void Add(LoggedRequest request);
    // A JSON array of every entry, oldest first: {"channel", "path", "decoded", "signature_ok",
    // "fields": {the request's members}}.
    std::string ToJson() const;
    void Clear();

private:
    mutable std::mutex mutex_;
    std::vector<LoggedRequest> entries_;
};
}  // namespace server
