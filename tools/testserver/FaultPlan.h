#pragma once
// Faults the tests ask for, applied to the next game-server replies.
#include <mutex>
#include <optional>
#include <string>

namespace server {
struct Fault {
    // "delay" (then the normal reply), "close" (connection dropped mid-reply), "http500",
    // "garbage", "truncated", "pad0", "padneg", "padlarge", "plain" (unencrypted JSON), "status"
    // (the chosen S, with D.MSG when msg is given, with an empty D when msg is "-"), "large" (a
    // reply above 128 KiB), "bomb" (a stream inflating past the client's limit).
    std::string mode;
    int count = 1;
    int delayMs = 0;
    int status = 0;
    std::string message;
    // The fault waits for this request ("" for any): a game request's "category/action"
    // ("field/harvest_batch"), an account endpoint's path ("/auth/login"), or a static file's path.
    std::string path;
};

class FaultPlan {
public:
    void Set(Fault fault);
    void Clear();
    // The fault for this reply, if one is planned for its path or for any path; counts it down.
    std::optional<Fault> TakeFor(const std::string& path);

private:
    std::mutex mutex_;
    std::optional<Fault> fault_;
};
}  // namespace server
