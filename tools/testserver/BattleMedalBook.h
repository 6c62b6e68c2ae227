#pragma once
// The medals a dragon earns against an enemy and what each pays, from
// mission_battle_medal_reward.csv, the table the field's medal panel shows the reward from: three
// rows per enemy, the gold medal's first (its win count, then the silver's, then the bronze's),
// each naming a currency ("GOLD", "CASH", "ENERGY", "HEART") and an amount.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace server {
class BattleMedalBook {
public:
    struct Reward {
        int currency = -1;  // 0 gold, 1 rubies, 2 energy, 3 hearts
        int64_t count = 0;
    };

    explicit BattleMedalBook(const std::string& root);

    // Medals held after `wins` won fights against the enemy, 0 to 3; an enemy without rows reads as
    // three thresholds 0, which every count reaches.
    int Medals(int enemy, int64_t wins) const;
    // The reward of the medal the win that brought the count to `wins` earned: none when that win
    // earned no new medal, or when the medal's row pays no currency.
    std::optional<Reward> EarnedBy(int enemy, int64_t wins) const;

private:
    struct Rows {
        std::array<int64_t, 3> wins{};
        std::array<Reward, 3> rewards{};
    };
    std::map<int, Rows> enemies_;
};
}  // namespace server
