#pragma once
// The game server's mission battles: mission/start answers with a battle script chosen by the
// request (a sure win when the sure-win start item was bought, a loss against the strongest enemy,
// else a won fight with drops) and remembers, per account, which turns of the script it sent drop
// something. mission/finish is refused when no script is open or when its `h` names a turn without
// a drop (or one twice); otherwise the collected drops come back as HITDROP with the fixture's
// rewards and the account's status array, and the script is closed, so a finish counts once.
#include <map>
#include <mutex>
#include <set>
#include <string>

#include "AccountLedger.h"
#include "GameDesk.h"

namespace server {
class MissionDesk : public GameDesk {
public:
    static constexpr const char* kSureWinItem = "1002";
    static constexpr int kLosingEnemy = 6003;

    MissionDesk(std::string root, const AccountLedger& ledger);

    bool Handles(const std::string& category, const std::string& action) const override {
        return category == "mission" && (action == "start" || action == "finish");
    }
    // The reply to mission/<action> from the account (the scripts come from their own fixtures).
    std::string Reply(int account, const std::string& category, const std::string& action, const std::string& body,
                      const std::string& fixture) override;
    // A queued start reply is the script the account's finish is checked against.
    void NoteQueuedReply(int account, const std::string& category, const std::string& action, const std::string& body,
                         const std::string& reply) override;

private:
    struct Script {
        bool won = false;
        std::map<int, std::string> drops;  // turn number (from 1, in key order) -> its HIT_DROP
    };

    // Remembers the drops of a start reply the account was sent.
    void NoteScript(int account, const std::string& reply);
    std::string StartReply(int account, const std::string& body);
    std::string FinishReply(int account, const std::string& body);

    std::string root_;
    const AccountLedger& ledger_;
    mutable std::mutex mutex_;
    std::map<int, Script> open_;  // account -> the script it was sent and has not finished
};
}  // namespace server
