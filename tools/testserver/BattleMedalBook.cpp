/*
 * Loads up to three win thresholds and rewards per enemy, then answers from that table alone.
 * Medals turns a win count into a medal count, and EarnedBy compares two such counts to see
 * whether the latest win crossed a threshold.
 */
#include "BattleMedalBook.h"

#include "ServerCsv.h"

namespace server {
namespace {
constexpr const char* kCurrencyWords[] = {"GOLD", "CASH", "ENERGY", "HEART"};
constexpr int kRowsPerEnemy = 3;

int CurrencyOf(const std::string& word) {
    for (int currency = 0; currency < 4; ++currency)
        if (word == kCurrencyWords[currency]) return currency;
    return -1;
}
}  // namespace

BattleMedalBook::BattleMedalBook(const std::string& root) {
    const CsvTable table = CsvTable::Read(root + "/mission_battle_medal_reward.csv");
    std::map<int, int> filled;  // enemy id -> its rows read so far
    for (size_t i = 0; i < table.Rows(); ++i) {
        const int enemy = static_cast<int>(table.Int(i, "enemy_id"));
        int& row = filled[enemy];
        // Rows past an enemy's third are ignored, as is enemy id 0.
        if (enemy == 0 || row >= kRowsPerEnemy) continue;
        Rows& rows = enemies_[enemy];
        rows.wins[static_cast<size_t>(row)] = table.Int(i, "win_cnt");
        rows.rewards[static_cast<size_t>(row)] = {CurrencyOf(table.Text(i, "reward_res_csv_type")),
                                                  table.Int(i, "reward_cnt")};
        ++row;
    }
}

// Tests thresholds in file order, so the highest must come first: with 10, 5, 1, six wins miss the
// first, reach the second and give 3 - 1 = 2 medals.
int BattleMedalBook::Medals(int enemy, int64_t wins) const {
    const auto found = enemies_.find(enemy);
    if (found == enemies_.end()) return kRowsPerEnemy;
    for (size_t i = 0; i < found->second.wins.size(); ++i)
        if (wins >= found->second.wins[i]) return kRowsPerEnemy - static_cast<int>(i);
    return 0;
}

std::optional<BattleMedalBook::Reward> BattleMedalBook::EarnedBy(int enemy, int64_t wins) const {
    const int medals = Medals(enemy, wins);
    const auto found = enemies_.find(enemy);
    if (found == enemies_.end() || medals <= Medals(enemy, wins - 1)) return std::nullopt;
    // The gold medal's reward is the first row, the bronze medal's the third.
    const Reward& reward = found->second.rewards[static_cast<size_t>(kRowsPerEnemy - medals)];
    // A currency word not in the list was stored as -1 and pays nothing.
    if (reward.currency < 0 || reward.count <= 0) return std::nullopt;
    return reward;
}
}  // namespace server
