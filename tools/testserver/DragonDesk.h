#pragma once
// The game server's dragon requests whose success depends on what was asked: dragon/master names
// the chosen dragon, dragon/get_dragoninven places the asked dragon where it was asked,
// dragon/add_dragoninven is refused (-1) without the slot's rubies, which it then spends, and
// dragon/change_ball and dragon/sell_dragoninven are refused (-1) for a ball the account no longer
// holds or a stored dragon it no longer has (the login's lists, less what was used or sold here).
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "AccountLedger.h"
#include "GameDesk.h"

namespace server {
class DragonDesk : public GameDesk {
public:
    DragonDesk(const std::string& root, AccountLedger& ledger);

    bool Handles(const std::string& category, const std::string& action) const override;
    std::string Reply(int account, const std::string& category, const std::string& action, const std::string& body,
                      const std::string& fixture) override;

private:
    std::string ChangeBall(int account, int ballId, const std::string& fixture);
    std::string SellStored(int account, int dragonNo, const std::string& fixture);

    AccountLedger& ledger_;
    std::mutex mutex_;
    std::map<int, int> loginBalls_;                // ball id -> count at login
    std::vector<int> loginStoredDragons_;          // dragon numbers at login
    std::map<int, std::map<int, int>> ballsUsed_;  // account -> ball id -> count
    std::map<int, std::vector<int>> dragonsSold_;  // account -> stored dragons sold
};
}  // namespace server
