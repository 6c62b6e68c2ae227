#pragma once
// The game server's mission battles, kept in the store. mission/start {"n","m","e","p"} sends a
// standing dragon of the town, at home and of at least the enemy's min_level (as the enemy list
// offers it), against an enemy of mission_battle_enemy_client.csv with the start
// items of mission_battle_start_item.csv: the fight's price (the enemy's try_* and each item's)
// is charged, and the battle script is chosen by the request (a sure win with the sure-win item,
// a loss against the strongest enemy, else a won fight with drops) and played as the win-rate item
// and the potion change it (StartItemFight); the open battle, its dragon,
// enemy, outcome and the turns that drop something, is stored. mission/finish is refused when no
// battle is open, when it names another dragon or enemy, or when its `h` names a turn without a
// drop (or one twice); otherwise the collected drops and the battle's prizes (the sample's lists
// of a won and a lost battle: mission_finish.json and mission_finish_loss.json, there being no
// master table of them) are delivered into the store, the dragon gains the battle's XP and levels
// up by master_dragon_level_client.csv, and the battle is closed, so a finish counts once. A won
// battle counts in the dragon's MISSION_INFO against the enemy; a win that earns a new medal pays
// that medal's reward of mission_battle_medal_reward.csv as REWARD_MEDAL, the figure the field's
// medal panel shows, and any other finish carries no REWARD_MEDAL. A won battle started with the
// bonus-box item pays one chest more, the sample's BONUS_REWARD added last to the reply's chests
// (the one the result screen paints gold). A finish that says the fight was skipped ("s" 1) is
// charged the enemy's skip_currency_type and skip_currency_amount, the price the skip button
// showed, and refused whole when the account cannot pay it.
#include <array>
#include <cstdint>
#include <map>
#include <string>

#include "AccountLedger.h"
#include "BattleMedalBook.h"
#include "DragonLevelBook.h"
#include "GameDesk.h"
#include "RewardGrant.h"
#include "ServerJson.h"
#include "StartItemFight.h"
#include "TownStore.h"

namespace server {
class MissionDesk : public GameDesk {
public:
    static constexpr const char* kSureWinItem = "1002";
    static constexpr const char* kBonusBoxItem = "1001";
    static constexpr const char* kWinRateItem = "1003";
    static constexpr const char* kPotionItem = "1004";
    static constexpr int kLosingEnemy = 6003;

    MissionDesk(const std::string& root, GameStore& store, TownStore& town, AccountLedger& ledger);

    bool Handles(const std::string& category, const std::string& action) const override {
        return category == "mission" && (action == "start" || action == "finish");
    }
    std::string Reply(int account, const std::string& category, const std::string& action,
                      const std::string& body, const std::string& fixture) override;
    // A queued start reply is the script the account's finish is checked against.
    void NoteQueuedReply(int account, const std::string& category, const std::string& action,
                         const std::string& body, const std::string& reply) override;

private:
    using Price = std::array<int64_t, 4>;  // gold, cash, energy, heart

    void LoadTables(const std::string& root);
    // Stores the battle a start reply opened for the account; a refused start closes any.
    void OpenBattle(int account, const cJSON* request, const std::string& reply);
    std::string StartReply(int account, const std::string& body);
    // The sample script's reply as the start items play it (StartItemFight); "" when they leave a
    // fight that does not end.
    std::string ScriptReply(const std::string& fixture, StartItemFight::Items items) const;
    std::string FinishReply(int account, const std::string& body);
    // Charges the skip button's price of the enemy; false, and nothing charged, when it cannot.
    bool ChargeSkip(int account, int enemy);
    // Delivers one prize {OBJECT_KIND, REF_ID, CNT} (kinds 98 and 99 give nothing); false when it cannot be.
    bool Pay(int account, const cJSON* prize);
    // Adds the XP to the dragon and levels it up; its LEVEL, XP and IS_LEVEL_UP.
    cJSON* GainXp(int account, int64_t dragonNo, int64_t xp);
    // Counts the win in the dragon's MISSION_INFO and pays the medal it earns, written into the
    // reply's data as REWARD_MEDAL (removed when it earns none); false when it cannot be paid.
    bool CountWin(int account, int64_t dragonNo, int enemy, cJSON* data);

    std::string root_;
    GameStore& store_;
    TownStore& town_;
    AccountLedger& ledger_;
    RewardGrant grant_;
    BattleMedalBook medals_;
    std::map<int, Price> enemyPrices_;                   // enemy id -> what a fight against it costs
    std::map<int, int64_t> enemyMinLevels_;              // enemy id -> the lowest dragon level it fights
    std::map<std::string, Price> itemPrices_;            // start item id -> its price
    std::map<int, std::pair<int, int64_t>> skipPrices_;  // enemy id -> skip currency and amount
    const DragonLevelBook dragonLevels_;
};
}  // namespace server
