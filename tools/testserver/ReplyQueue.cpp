/*
 * Keeps a first-in, first-out queue of bodies per key, with each method holding the mutex because
 * requests and tests may come from different threads.
 */
#include "ReplyQueue.h"

namespace server {
void ReplyQueue::Push(const std::string& key, std::string body) {
    std::lock_guard lock(mutex_);
    replies_[key].push_back(std::move(body));
}

std::optional<std::string> ReplyQueue::Take(const std::string& key) {
    std::lock_guard lock(mutex_);
    auto found = replies_.find(key);
    if (found == replies_.end() || found->second.empty()) return std::nullopt;
    std::string body = std::move(found->second.front());
    found->second.pop_front();
    // Drops a drained key, so the map holds only keys with replies waiting.
    if (found->second.empty()) replies_.erase(found);
    return body;
}

void ReplyQueue::Clear() {
    std::lock_guard lock(mutex_);
    replies_.clear();
}
}  // namespace server
