#pragma once
// The laboratory's success rate before buffs, from the tables the laboratory shows it from: the
// resource dragon's level rate (master_dragon_level_client.csv's spread_rate) plus its grade rate
// (the first master_dragon_parts_spread_grade_rate.csv row of the dragon's parts grade whose
// max_price reaches the dragon's PRICE_PARTS); the parts grade is the highest grade
// master_partsgrade_client.csv gives one of its costume parts, 1 when none is listed.
#include <map>
#include <string>
#include <utility>
#include <vector>

struct cJSON;

namespace server {
class SpreadRateBook {
public:
    explicit SpreadRateBook(const std::string& root);

    // The rate in percent of a first try with the dragon of that record as the resource.
    int BaseRate(const cJSON* dragon) const;

private:
    std::map<int, int> levelRates_;                           // dragon level -> spread_rate
    std::map<int, std::vector<std::pair<int, int>>> grades_;  // parts grade -> (max_price, rate)
    std::map<std::pair<int, int>, int> partGrades_;           // (slot, costume value) -> grade
};
}  // namespace server
