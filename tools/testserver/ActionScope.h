#pragma once
// The action the game server runs on this thread, from its request to its commit: the login
// session that signed it, and the changes of memory that belong to it. What a desk keeps in memory
// beside the store (a forced research time used up) changes only when the action's transaction is
// kept, so a refused or rolled-back action leaves memory as it leaves the store. Actions run one at
// a time under the store's transaction; the scope is the running thread's.
#include <functional>
#include <string>
#include <vector>

namespace server {
class ActionScope {
public:
    explicit ActionScope(std::string session);
    ~ActionScope();
    ActionScope(const ActionScope&) = delete;
    ActionScope& operator=(const ActionScope&) = delete;

    // The login key of the action running on this thread; "" outside one or for an unsigned one.
    static std::string Session();
    // The running action is a login: from here on it is the new session's.
    static void Adopt(const std::string& session);
    // Runs `change` when the running action is kept; never when it is refused or rolled back.
    // Outside an action it runs at once.
    static void OnKept(std::function<void()> change);
    // The action was kept: its changes of memory run, in the order they were asked for.
    void Keep();

private:
    std::string session_;
    std::vector<std::function<void()>> kept_;
    ActionScope* outer_ = nullptr;
};
}  // namespace server
