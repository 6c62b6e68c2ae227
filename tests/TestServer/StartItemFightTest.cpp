// The local server's start-item rules on scripts of their own: a fight the potion keeps going plays
// the script's turns again without their drops, and one the items leave unending is no fight.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "ServerJson.h"
#include "StartItemFight.h"
#include "support/TempFolders.h"

namespace {
using server::Json;
using server::StartItemFight;

// Dragon 10 HP, enemy 30: the dragon hits for 10 (dropping 5 gold), the enemy for `blow`.
Json Script(int blow, int dragonHit = 10) {
    return server::ParseJson(
        R"({"DRAGON_FULL_HP":10,"ENEMY_FULL_HP":30,"WIN":"ENEMY","CASH_COST_WIN":5,)"
        R"("TURN_01":{"ACTION":"DRAGON_NORMAL","DRAGON_ATTACK":)" +
        std::to_string(dragonHit) +
        R"(,"DRAGON_HP":10,"ENEMY_ATTACK":0,"ENEMY_HP":20,"HIT_DROP":{"OBJECT_KIND":5,"REF_ID":0,"CNT":5}},)"
        R"("TURN_02":{"ACTION":"ENEMY_BREATH_2","DRAGON_ATTACK":0,"DRAGON_HP":0,"ENEMY_ATTACK":)" +
        std::to_string(blow) + R"(,"ENEMY_HP":20,"HIT_DROP":{"OBJECT_KIND":99,"REF_ID":0,"CNT":0}}})");
}

const cJSON* Turn(const Json& result, const char* key) {
    return cJSON_GetObjectItemCaseSensitive(result.get(), key);
}
}  // namespace

// What a start item's description tells is the rule the server plays: the win-rate item names the
// share it takes off every blow, and the potion is not named by the shop's word for energy (体力),
// which it does not give. No item takes hearts, a price its tile never shows. The bundle and the
// server read one table.
TEST(StartItemFight, TheItemsDescriptionsTellTheRulesTheServerPlays) {
    const std::string table = ReadWholeFile(SourcePath("assets/mission_battle_start_item.csv"));
    EXPECT_EQ(ReadWholeFile(SourcePath("tools/testserver/data/mission_battle_start_item.csv")), table);
    const auto description = [&table](const std::string& id) {
        const size_t row = table.find("\n" + id + ";");
        if (row == std::string::npos) return std::string();
        const size_t from = row + id.size() + 2;
        return table.substr(from, table.find(';', from) - from);
    };
    const std::string winRate = description("1003");
    EXPECT_NE(winRate.find(std::to_string(StartItemFight::kWinRateSharePercent) + "%"), std::string::npos)
        << winRate;
    const std::string potion = description("1004");
    ASSERT_FALSE(potion.empty());
    EXPECT_EQ(potion.find("体力"), std::string::npos) << potion;
    // The last column of every row is its heart price.
    size_t rows = 0;
    for (size_t line = table.find('\n'); line != std::string::npos && line + 1 < table.size();
         line = table.find('\n', line + 1)) {
        const size_t end = std::min(table.find('\n', line + 1), table.size());
        const std::string row = table.substr(line + 1, end - line - 1);
        if (row.empty()) continue;
        ++rows;
        EXPECT_EQ(row.substr(row.rfind(';') + 1), "0") << row;
    }
    EXPECT_GE(rows, 5u);
}

TEST(StartItemFight, APotionKeepsTheFightGoingOnTheScriptsTurnsWithoutTheirDrops) {
    const Json script = Script(10);
    const Json played = StartItemFight::Play(script.get(), {false, true});
    ASSERT_NE(played, nullptr);
    EXPECT_EQ(server::JsonText(played.get(), "WIN"), "ENEMY");
    EXPECT_EQ(server::JsonInt(played.get(), "CASH_COST_WIN"), 5) << "what is not a turn stays";
    // 1: enemy 20; 2: the blow that would fell the dragon brings it back (shown as +0: it was full);
    // 3: turn 1 again, enemy 10, no drop; 4: the dragon falls.
    ASSERT_NE(Turn(played, "TURN_04"), nullptr);
    EXPECT_EQ(Turn(played, "TURN_05"), nullptr);
    EXPECT_EQ(server::JsonInt(Turn(played, "TURN_02"), "DRAGON_HP"), 10);
    EXPECT_EQ(server::JsonInt(Turn(played, "TURN_02"), "ENEMY_ATTACK"), 0);
    EXPECT_EQ(server::JsonInt(Turn(played, "TURN_03"), "ENEMY_HP"), 10);
    EXPECT_EQ(server::JsonInt(Turn(played, "TURN_04"), "DRAGON_HP"), 0);
    const cJSON* first = cJSON_GetObjectItemCaseSensitive(Turn(played, "TURN_01"), "HIT_DROP");
    const cJSON* again = cJSON_GetObjectItemCaseSensitive(Turn(played, "TURN_03"), "HIT_DROP");
    EXPECT_EQ(server::JsonInt(first, "OBJECT_KIND"), 5);
    EXPECT_EQ(server::JsonInt(again, "OBJECT_KIND"), 99);
}

TEST(StartItemFight, AFightTheItemsLeaveUnendingIsNoneAndNoItemLeavesTheScriptAsItIs) {
    struct Case {
        const char* name;
        int blow, dragonHit;
        StartItemFight::Items items;
        bool fight;
    };
    const Case cases[] = {
        {"no item", 0, 0, {false, false}, true},  // the sample as it stands, even unending
        {"nobody hits", 0, 0, {true, false}, false},
        {"a blow of 1 less 30 %", 1, 0, {true, false}, true},  // 1 - 0: the dragon falls at last
        {"the potion, nobody hits", 0, 0, {false, true}, false},
        {"a plain fight with the win rate", 10, 10, {true, false}, true},
    };
    for (const Case& c : cases) {
        const Json script = Script(c.blow, c.dragonHit);
        const Json played = StartItemFight::Play(script.get(), c.items);
        EXPECT_EQ(played != nullptr, c.fight) << c.name;
        if (!c.items.winRate && !c.items.potion && played) {
            EXPECT_EQ(server::PrintJson(played.get()), server::PrintJson(script.get())) << c.name;
        }
    }
}
