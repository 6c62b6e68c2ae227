#pragma once
// One-shot replies the tests queue: the next request for a game category/action ("game:auth/login")
// or a static file ("static:patches/1.1.2/latest.cfg") gets the queued body instead of the usual
// one, once per queued body, oldest first.
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace server {
class ReplyQueue {
public:
    static std::string GameKey(const std::string& category, const std::string& action) {
        return "game:" + category + "/" + action;
    }
    static std::string StaticKey(const std::string& path) { return "static:" + path; }

    void Push(const std::string& key, std::string body);
    std::optional<std::string> Take(const std::string& key);
    void Clear();

private:
    std::mutex mutex_;
    std::map<std::string, std::deque<std::string>> replies_;
};
}  // namespace server
