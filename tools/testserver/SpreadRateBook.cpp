/*
 * Loads three CSV tables into maps at construction and adds up a dragon's percentage from them.
 * BaseRate only reads those maps: the costume parts settle a grade, the grade picks a list of
 * price rows, and the price picks one row. A level or grade without an entry adds 0, and the sum
 * is not capped here.
 */
#include "SpreadRateBook.h"

#include <algorithm>
#include <cstdio>

#include "ServerCsv.h"
#include "ServerJson.h"

namespace server {
namespace {
// Every costume slot the client rates (its dragons' twelve).
constexpr int kRatedCostumeSlots = 12;
}  // namespace

SpreadRateBook::SpreadRateBook(const std::string& root) {
    const CsvTable levels = CsvTable::Read(root + "/master_dragon_level_client.csv");
    for (size_t i = 0; i < levels.Rows(); ++i)
        levelRates_[static_cast<int>(levels.Int(i, "dragon_level"))] =
            static_cast<int>(levels.Int(i, "spread_rate"));
    const CsvTable rates = CsvTable::Read(root + "/master_dragon_parts_spread_grade_rate.csv");
    for (size_t i = 0; i < rates.Rows(); ++i)
        grades_[static_cast<int>(rates.Int(i, "dragon_parts_grade"))].emplace_back(
            static_cast<int>(rates.Int(i, "max_price")), static_cast<int>(rates.Int(i, "spread_rate")));
    // "3_claw" names slot 3: only the number before the first '_' counts. A part listed twice
    // counts its highest grade, as the client rates a dragon (whatever the rows' order).
    const CsvTable parts = CsvTable::Read(root + "/master_partsgrade_client.csv");
    for (size_t i = 0; i < parts.Rows(); ++i) {
        // A new key starts at 0, so the first listing's grade goes through the same max as a
        // repeat.
        int& grade =
            partGrades_[{static_cast<int>(parts.Int(i, "parts")), static_cast<int>(parts.Int(i, "index"))}];
        grade = std::max(grade, static_cast<int>(parts.Int(i, "parts_grade")));
    }
}

int SpreadRateBook::BaseRate(const cJSON* dragon) const {
    const auto level = levelRates_.find(JsonInt(dragon, "LEVEL", 0));
    const int levelRate = level == levelRates_.end() ? 0 : level->second;
    int grade = 1;
    // Slots count from 0 but the record's keys from 1: the table's slot 3 is read from COSTUME04.
    for (int slot = 0; slot < kRatedCostumeSlots; ++slot) {
        char key[16];
        std::snprintf(key, sizeof key, "COSTUME%02d", slot + 1);
        const auto listed = partGrades_.find({slot, JsonInt(dragon, key, 0)});
        if (listed != partGrades_.end()) grade = std::max(grade, listed->second);
    }
    int gradeRate = 0;
    const auto rows = grades_.find(grade);
    const int price = JsonInt(dragon, "PRICE_PARTS", 0);
    if (rows != grades_.end()) {
        // Rows stay in file order and the first match wins, so max_price must ascend within a
        // grade. With limits 100 and 500, a price of 100 takes the first row, 101 the second, and
        // 501 none, leaving 0.
        for (const auto& [maxPrice, rate] : rows->second) {
            if (maxPrice >= price) {
                gradeRate = rate;
                break;
            }
        }
    }
    return levelRate + gradeRate;
}
}  // namespace server
