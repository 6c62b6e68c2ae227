#pragma once
// The game server's mission battles: mission/start answers with a battle script chosen by the
// request (a sure win when the sure-win start item was bought, a loss against the strongest enemy,
// else a won fight with drops) and remembers, per account, which turns of the script it sent drop
// something. mission/finish is refused when no script is open or when its `h` names a turn without
// a drop (or one twice); otherwise the collected drops come back as HITDROP with the fixture's
// rewards and the script is closed, so a finish counts once.
#include <map>
#include <mutex>
#include <set>
#include <string>

namespace server {
class MissionDesk {
public:
    static constexpr const char* kSureWinItem = "1002";
    static constexpr int kLosingEnemy = 6003;

    explicit MissionDesk(std::string root);

    bool Handles(const std::string& action) const { return action == "start" || action == "finish"; }
    // The reply to mission/<action> from the account.
    std::string Reply(int account, const std::string& action, const std::string& body);
    // Remembers the drops of a start reply the account was sent (a reply a test queued, too).
    void NoteScript(int account, const std::string& reply);

private:
    struct Script {
        bool won = false;
        std::map<int, std::string> drops;  // turn number (from 1, in key order) -> its HIT_DROP
    };

    std::string StartReply(int account, const std::string& body);
    std::string FinishReply(int account, const std::string& body);

    std::string root_;
    mutable std::mutex mutex_;
    std::map<int, Script> open_;  // account -> the script it was sent and has not finished
};
}  // namespace server
