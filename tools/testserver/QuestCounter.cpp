/*
 * Moves quest progress forward when something countable happens. KeepConditions loads the
 * conditions from the quest table into the store, and Count joins them to an account's quests, so
 * conditions must be loaded before counting has any effect.
 */
#include "QuestCounter.h"

#include "ServerCsv.h"

namespace server {
namespace {
constexpr int kConditions = 2;
}  // namespace

void QuestCounter::Count(int64_t account, const std::string& type, int64_t subject, int64_t by) {
    if (by <= 0) return;
    // One condition slot at a time: a quest with two conditions of the same kind moves both.
    for (int slot = 0; slot < kConditions; ++slot) {
        // SQLite updates a row once even if several joined rows match it, hence the pass per slot.
        // A missing count starts at 0 and MIN stops it at the target: 4 of 5 plus 3 becomes 5.
        store_
            .Query(
                "UPDATE quest SET state = json_set(state, '$[' || c.slot || ']', "
                "MIN(c.target, COALESCE(json_extract(quest.state, '$[' || c.slot || ']'), 0) + ?4)) "
                "FROM quest_condition AS c WHERE quest.account_no = ?1 AND c.quest_id = quest.quest_id "
                "AND c.slot = ?5 AND c.type = ?2 AND c.subject = ?3 AND json_valid(quest.state)")
            .Bind(1, account)
            .Bind(2, type)
            .Bind(3, subject)
            .Bind(4, by)
            .Bind(5, slot)
            .Run();
    }
}

void QuestCounter::KeepConditions(const CsvTable& quests) {
    // Clearing first removes conditions that are gone from the table.
    store_.Query("DELETE FROM quest_condition").Run();
    for (size_t row = 0; row < quests.Rows(); ++row) {
        for (int slot = 0; slot < kConditions; ++slot) {
            // Slot 0 reads the condition1_ columns; param2 is the subject and param1 the target.
            const std::string prefix = "condition" + std::to_string(slot + 1) + "_";
            if (quests.Text(row, prefix + "type").empty()) continue;
            store_
                .Query(
                    "INSERT OR REPLACE INTO quest_condition (quest_id, slot, type, subject, target) "
                    "VALUES (?1, ?2, ?3, ?4, ?5)")
                .Bind(1, quests.Int(row, "quest_id"))
                .Bind(2, slot)
                .Bind(3, quests.Text(row, prefix + "type"))
                .Bind(4, quests.Int(row, prefix + "param2"))
                .Bind(5, quests.Int(row, prefix + "param1"))
                .Run();
        }
    }
}
}  // namespace server
