#pragma once
// What a treasure box pays: the rewards of its box type are the rows the client lists as the box's
// contents (master_treasure_box_reward_group_client.csv), each weighed by the server's own table
// (treasure_box_weight.csv: box_type, treasure_box_reward_group_id, weight); a box opened with its
// key (a pairing text of master_usable_item's stats) has the box type treasure_box_pair.csv gives
// that text. A currency row pays the amount its contents text shows ("1000金币"), any other row one
// of its object.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "DrawPlan.h"

namespace server {
class TreasureBoxBook {
public:
    struct Reward {
        int kind = 0;  // the object kind the replies name (1, 3, 4, 5, 6 or 13)
        int id = 0;    // the object, item or ball id; the currency for kind 5
        int64_t count = 0;
        std::string stats;  // a dragon's description: name|race|level|costumes|flags
    };

    // Throws std::runtime_error naming the item when a box an item opens has no weighed row.
    explicit TreasureBoxBook(const std::string& root);

    // The box type an item of that effect type and stats text opens; -1 when it opens none.
    int BoxTypeOf(const std::string& effectType, const std::string& stats) const;
    // The most of each currency (0 gold, 1 cash, 2 energy, 3 heart) one reward of the box type may
    // pay, whichever row is drawn.
    std::map<int, int64_t> MostCurrency(int boxType) const;
    // One reward of the box type, drawn by the weights; nothing when the type has no weighed row.
    std::optional<Reward> Draw(int boxType, DrawPlan& draws) const;

private:
    struct Row {
        Reward reward;
        int64_t weight = 0;
    };

    std::map<int, std::vector<Row>> boxes_;
    std::map<std::string, int> pairs_;  // keyed pairing text -> box type
};
}  // namespace server
