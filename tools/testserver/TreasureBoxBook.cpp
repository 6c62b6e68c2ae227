#include "TreasureBoxBook.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <utility>

#include "RewardGrant.h"
#include "ServerCsv.h"

namespace server {
namespace {
// The reward kind of a contents row, by the first of these words its type text holds, as the
// client reads it; the currency for the currency words.
struct KindWord {
    const char* word;
    int kind;
    int currency;
};
constexpr KindWord kKindWords[] = {
    {"GOLD", RewardGrant::kCurrencyKind, 0},        {"HEART", RewardGrant::kCurrencyKind, 3},
    {"CASH", RewardGrant::kCurrencyKind, 1},        {"ENERGY", RewardGrant::kCurrencyKind, 2},
    {"FOBJECT", RewardGrant::kFieldObjectKind, -1}, {"COLLECTION_ITEM", RewardGrant::kCollectionItemKind, -1},
    {"BALL2", RewardGrant::kDragonBallKind, -1},    {"USABLE_ITEM", RewardGrant::kUsableItemKind, -1},
    {"DRAGON", RewardGrant::kDragonKind, -1},
};

// The row's reward; nothing for a row the client lists under no kind, or a currency row whose
// text shows no amount.
std::optional<TreasureBoxBook::Reward> RewardOf(const std::string& type, const std::string& stats,
                                                int refId) {
    for (const KindWord& word : kKindWords) {
        if (type.find(word.word) == std::string::npos) continue;
        if (word.currency < 0) return TreasureBoxBook::Reward{word.kind, refId, 1, stats};
        const int64_t amount = std::strtoll(stats.c_str(), nullptr, 10);
        if (amount <= 0) return std::nullopt;
        return TreasureBoxBook::Reward{word.kind, word.currency, amount, {}};
    }
    return std::nullopt;
}
}  // namespace

TreasureBoxBook::TreasureBoxBook(const std::string& root) {
    std::map<std::pair<int, int>, int64_t> weights;
    const CsvTable weighed = CsvTable::Read(root + "/treasure_box_weight.csv");
    for (size_t i = 0; i < weighed.Rows(); ++i)
        weights[{static_cast<int>(weighed.Int(i, "box_type")),
                 static_cast<int>(weighed.Int(i, "treasure_box_reward_group_id"))}] =
            weighed.Int(i, "weight");
    const CsvTable contents = CsvTable::Read(root + "/master_treasure_box_reward_group_client.csv");
    for (size_t i = 0; i < contents.Rows(); ++i) {
        const int box = static_cast<int>(contents.Int(i, "box_type"));
        const int group = static_cast<int>(contents.Int(i, "treasure_box_reward_group_id"));
        const std::optional<Reward> reward =
            RewardOf(contents.Text(i, "reward_res_csv_type"), contents.Text(i, "stats"),
                     static_cast<int>(contents.Int(i, "reward_ref_id")));
        const auto weight = weights.find({box, group});
        // A row without a weight is listed but never drawn.
        if (reward && weight != weights.end() && weight->second > 0)
            boxes_[box].push_back({*reward, weight->second});
    }
    const CsvTable pairs = CsvTable::Read(root + "/treasure_box_pair.csv");
    for (size_t i = 0; i < pairs.Rows(); ++i)
        pairs_[pairs.Text(i, "pair_stats")] = static_cast<int>(pairs.Int(i, "treasure_box_type"));
    // Every box an item opens (the shop sells it, the bag uses it) pays a row: a box type with no
    // weighed row would be sold and then refused at every opening, so the server does not start.
    const std::string items = root + "/master_usable_item.csv";
    const CsvTable usable = CsvTable::Read(items);
    for (size_t i = 0; i < usable.Rows(); ++i) {
        const std::string effect = usable.Text(i, "effect_type_string");
        if (effect.rfind("open_treasure_box", 0) != 0) continue;
        const int box = BoxTypeOf(effect, usable.Text(i, "stats"));
        if (boxes_.count(box) == 0) {
            throw std::runtime_error("the box item " + usable.Text(i, "usable_item_id") + " of " + items +
                                     " opens box type " + std::to_string(box) +
                                     ", which has no row with a weight in treasure_box_weight.csv");
        }
    }
}

std::map<int, int64_t> TreasureBoxBook::MostCurrency(int boxType) const {
    std::map<int, int64_t> most;
    const auto box = boxes_.find(boxType);
    if (box == boxes_.end()) return most;
    for (const Row& row : box->second) {
        if (row.reward.kind != RewardGrant::kCurrencyKind) continue;
        int64_t& amount = most[row.reward.id];
        amount = std::max(amount, row.reward.count);
    }
    return most;
}

int TreasureBoxBook::BoxTypeOf(const std::string& effectType, const std::string& stats) const {
    if (effectType == "open_treasure_box") {
        char* end = nullptr;
        const long type = std::strtol(stats.c_str(), &end, 10);
        return end != stats.c_str() && *end == '\0' ? static_cast<int>(type) : -1;
    }
    if (effectType == "open_treasure_box_by_box" || effectType == "open_treasure_box_by_key") {
        const auto pair = pairs_.find(stats);
        return pair == pairs_.end() ? -1 : pair->second;
    }
    return -1;
}

std::optional<TreasureBoxBook::Reward> TreasureBoxBook::Draw(int boxType, DrawPlan& draws) const {
    const auto box = boxes_.find(boxType);
    if (box == boxes_.end()) return std::nullopt;
    int64_t total = 0;
    for (const Row& row : box->second) total += row.weight;
    int64_t roll = draws.Roll(total);
    for (const Row& row : box->second) {
        if (roll < row.weight) return row.reward;
        roll -= row.weight;
    }
    return std::nullopt;
}
}  // namespace server
