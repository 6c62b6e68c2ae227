// The player's own start through the title and the local server, when the town the server keeps
// lies past what the game's caps and level table hold.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "State/GameStateManager.h"
#include "State/TownObject.h"
#include "UI/UIElement.h"
#include "e2e/FieldScenarioSupport.h"
#include "support/ScenarioDriver.h"
#include "support/StoreSession.h"

namespace {

// Sets the account's status slots in a stopped server's store, as a server that granted past the
// caps left them.
void SetStatusSlots(const std::string& folder, int32_t account,
                    const std::vector<std::pair<int32_t, int64_t>>& slots) {
    sqlite3* store = nullptr;
    ASSERT_EQ(sqlite3_open((folder + "/town.sqlite").c_str(), &store), SQLITE_OK);
    for (const auto& [slot, value] : slots) {
        const std::string sql = "UPDATE status_slot SET value = " + std::to_string(value) +
                                " WHERE account_no = " + std::to_string(account) +
                                " AND slot = " + std::to_string(slot);
        EXPECT_EQ(sqlite3_exec(store, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
            << sqlite3_errmsg(store);
        EXPECT_EQ(sqlite3_changes(store), 1) << sql;
    }
    sqlite3_close(store);
}

std::string Shown(const ScenarioDriver& game, const char* widget) {
    const UIElement* shown = game.FindWidget(widget);
    return shown != nullptr ? shown->GetText() : "(none)";
}

// A store whose gold, rubies and hearts lie past their caps and whose level lies past the level
// table's last row starts on the town with each purse at its cap and the table's last level, the
// rest as kept: such a store showed a town of level 0 with an empty purse on every start, and every
// dragon of the shop read "需要等级 1".
TEST(StatusArrayLoginScenario, AStorePastItsCapsStartsOnTheTownHeldAtThem) {
    const StoreDataFolder kept;
    ScenarioDriver::Options options;
    options.keptFolder = kept.path;
    int32_t account = -1;
    int32_t xp = -1;
    {
        ScenarioDriver game(options);
        ASSERT_TRUE(ReachFieldReadyForTouches(game));
        account = GameStateManager::Get().ownAccountNo;
        xp = GameStateManager::Get().GetMyTown()->townXp;
    }
    SetStatusSlots(kept.path + "/server", account, {{0, 12}, {2, 1000000250}, {3, 100003}, {5, 10000050}});
    if (HasFatalFailure()) return;
    ScenarioDriver game(options);
    ASSERT_TRUE(ReachFieldReadyForTouches(game));
    const TownObject* own = GameStateManager::Get().GetMyTown();
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->level, 10) << "the level table's last row";
    EXPECT_EQ(own->townXp, xp);
    EXPECT_EQ(Shown(game, "money"), "999,999,999");
    EXPECT_EQ(Shown(game, "cash_count"), "99,999");
    EXPECT_EQ(Shown(game, "food_count"), "9,999,999");
    EXPECT_FALSE(game.SaveShot("StatusArrayLoginScenario.PursesAtTheirCaps").empty());
}

}  // namespace
