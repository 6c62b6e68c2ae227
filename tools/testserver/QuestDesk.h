#pragma once
// The game server's quests, kept with the account's town in the store (each open quest with its
// condition counts, as the login serves them). quest/unlock {"n","t","a"} finishes an open quest
// with rubies: the price is the quest's unlock_currency_amount (master_quest.csv) lowered by the
// share of its conditions already met, as the quest list shows it; the request must name that
// price, the quest must allow it, and the account must hold it; the quest is then stored as met.
// quest/reward {"n"} pays a met quest's rewards once (town XP, currencies, buildings into the
// inventory, collection items, a dragon ball), takes it off the open quests and opens the quests
// that follow it at the level its XP reaches, as the client looks for them before any reply. A
// ruby finish of a quest whose conditions are all met already charges nothing and answers success
// (the client then plays its finish as for a paid one). Anything else is refused (-1) and changes
// nothing.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "AccountLedger.h"
#include "GameDesk.h"
#include "RewardGrant.h"
#include "TownLevelBook.h"
#include "TownStore.h"

namespace server {
class CsvTable;

class QuestDesk : public GameDesk {
public:
    QuestDesk(const std::string& root, GameStore& store, TownStore& town, AccountLedger& ledger,
              const TownLevelBook& levels);

    bool Handles(const std::string& category, const std::string& action) const override {
        return category == "quest" && (action == "unlock" || action == "reward");
    }
    std::string Reply(int account, const std::string& category, const std::string& action,
                      const std::string& body, const std::string& fixture) override;

private:
    struct Quest {
        std::vector<int> targets;  // one per condition: the count that meets it
        bool cashFinish = false;
        int unlockPrice = 0;
        int townXp = 0;
        int gold = 0;
        int cash = 0;
        int heart = 0;
        int energy = 0;
        std::vector<int> buildings;
        std::vector<int> collectionItems;
        int ball = 0;
        int previous = 0;
        int levelMin = 0;
        int levelMax = 0;  // 0: no bound
    };

    void LoadQuests(const CsvTable& table);
    std::optional<std::vector<int>> Progress(int account, int questId);
    void SetProgress(int account, int questId, const std::vector<int>& counts);
    static int Met(const Quest& quest, const std::vector<int>& counts);
    std::string Unlock(int account, const std::string& body);
    std::string Reward(int account, const std::string& body);
    void OpenFollowUps(int account, int questId);

    GameStore& store_;
    TownStore& town_;
    AccountLedger& ledger_;
    const TownLevelBook& levels_;
    RewardGrant grant_;
    std::map<int, Quest> quests_;
};
}  // namespace server
