#pragma once
// What a desk keeps in memory per login session of an account (the buffs and forced research times
// its login announced), so that a second session's login does not replace the first one's. The
// newest few sessions of each account are kept; a session no longer kept (or an action outside any
// session) reads the account's newest login, as the client of that login holds it. Callers guard it.
#include <cstddef>
#include <deque>
#include <map>
#include <string>
#include <utility>

namespace server {
template <typename T>
class SessionShelf {
public:
    // Files the session's value as the account's newest.
    void Put(int account, const std::string& session, T value) {
        auto& sessions = byAccount_[account];
        for (auto it = sessions.begin(); it != sessions.end(); ++it) {
            if (it->first == session) {
                sessions.erase(it);
                break;
            }
        }
        sessions.emplace_back(session, std::move(value));
        while (sessions.size() > kSessionsKept) sessions.pop_front();
    }
    // The session's value, else the account's newest; null when the account has none.
    const T* Find(int account, const std::string& session) const {
        const auto found = byAccount_.find(account);
        if (found == byAccount_.end() || found->second.empty()) return nullptr;
        for (const auto& [key, value] : found->second) {
            if (key == session) return &value;
        }
        return &found->second.back().second;
    }
    T* Find(int account, const std::string& session) {
        return const_cast<T*>(static_cast<const SessionShelf&>(*this).Find(account, session));
    }

    static constexpr size_t kSessionsKept = 8;

private:
    std::map<int, std::deque<std::pair<std::string, T>>> byAccount_;
};
}  // namespace server
