/*
 * Checks how server rows become dragon data: defaults for absent fields, unit conversion, and the
 * values derived from them, such as the hatchling state and sprite set. Most tests load one row
 * into a fresh dragon. The mission and mating buff tests load several rows into the same dragon,
 * because there the result depends on what earlier loads left behind.
 */
#include "State/DragonData.h"
#include "State/LairData.h"
#include "StateTestSupport.h"

namespace {

using DragonDataTest = StateTest;

// Each call starts from a new dragon, so a field missing from the row shows its default and not a
// value from an earlier row.
DragonData LoadDragon(const std::string& row) {
    DragonData dragon;
    dragon.Load(*Json(row));
    return dragon;
}

TEST_F(DragonDataTest, HatchlingRule) {
    struct Case {
        const char* row;
        bool hatchling;
    };
    // Either a low level or the force flag is enough: level 2 counts with the flag at 0, and level
    // 3 counts only with the flag at 1.
    const Case cases[] = {
        {R"({"LEVEL":2,"CASH_ITEM_FORCE_HATCHLING":0})", true},
        {R"({"LEVEL":3,"CASH_ITEM_FORCE_HATCHLING":1})", true},
        {R"({"LEVEL":3})", false},
        {R"({"LEVEL":-5})", true},
    };
    for (const Case& c : cases) EXPECT_EQ(LoadDragon(c.row).IsHatchling(), c.hatchling) << c.row;
}

TEST_F(DragonDataTest, RowFields) {
    const DragonData dragon = LoadDragon(R"({"NO":31,"NAME":"赤焰","RACE":0,"BALL_ID":105,"IS_MASTER":1,
        "LEVEL":9,"XP":40,"COSTUME06":17,"PRICE_PARTS":300,"BIRTHDAY":1700000000,
        "CASH_ITEM_NO_MATING_RECEIPT":1})");
    EXPECT_EQ(dragon.number, 31);
    EXPECT_EQ(dragon.name, "赤焰");
    EXPECT_TRUE(dragon.isMaster);
    // Costume columns count from 1 and the array from 0, so COSTUME06 fills index 5 and the absent
    // fifth column reads 0.
    EXPECT_EQ(dragon.costume[4], 0);
    EXPECT_EQ(dragon.costume[5], 17);
    // An absent account reads -1, which keeps it distinct from an explicit 0, checked at the end
    // of this test.
    EXPECT_EQ(dragon.matingPartnerAccount, -1);
    EXPECT_EQ(dragon.birthdayMs, 1700000000000LL);
    // Row times are in seconds and are stored times 1000; the absent cooldown defaults to -1
    // second, hence -1000.
    EXPECT_EQ(dragon.matingCooldownEndMs, -1000);
    EXPECT_TRUE(dragon.noMatingReceipt);
    EXPECT_EQ(dragon.GetSpriteSet(), "western_dragon");
    EXPECT_FALSE(dragon.IsReadyToGrow());
    EXPECT_EQ(LoadDragon(R"({"MATING_ACCOUNT_NO":0})").matingPartnerAccount, 0);
}

// A row without a parts price has none: a dragon and a lair both read 0, never -1, so a mating's
// gold (a hundredth of the two prices) is what the server charges.
TEST_F(DragonDataTest, PartsPriceOfARowWithAndWithoutOne) {
    struct Case {
        const char* row;
        int32_t price;
    };
    const Case cases[] = {
        {R"({"NO":15,"LEVEL":5})", 0},
        {R"({"NO":11,"PRICE_PARTS":300})", 300},
        {R"({"NO":12,"PRICE_PARTS":0})", 0},
        {R"({"NO":13,"PRICE_PARTS":"250"})", 250},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LoadDragon(c.row).partsPrice, c.price) << c.row;
        EXPECT_EQ(LairData::FromRow(*Json(c.row)).partsPrice, c.price) << c.row;
    }
}

TEST_F(DragonDataTest, SpriteSets) {
    EXPECT_EQ(GetDragonSpriteSet(0, true), "western_hatchling");
    EXPECT_EQ(GetDragonSpriteSet(1, false), "eastern_dragon");
    EXPECT_EQ(GetDragonSpriteSet(1, true), "eastern_hatchling");
    // Race 2 has no sprite set at either age, and the result is an empty string.
    EXPECT_EQ(GetDragonSpriteSet(2, false), "");
    EXPECT_EQ(LoadDragon(R"({"RACE":2,"LEVEL":1})").GetSpriteSet(), "");
}

TEST_F(DragonDataTest, MissionWinsKeptWithoutNewInfo) {
    DragonData dragon;
    dragon.Load(*Json(R"({"MISSION_INFO":{"7":{"WIN":3},"12":{"WIN":1}}})"));
    EXPECT_EQ(dragon.missionWins, (std::map<int32_t, int32_t>{{7, 3}, {12, 1}}));
    // A row without MISSION_INFO, or with an empty one, keeps the stored wins. A filled one
    // replaces the whole map, so missions 7 and 12 are gone once 9 arrives.
    dragon.Load(*Json(R"({"NO":1})"));
    dragon.Load(*Json(R"({"MISSION_INFO":{}})"));
    EXPECT_EQ(dragon.missionWins.size(), 2u);
    dragon.Load(*Json(R"({"MISSION_INFO":{"9":{"WIN":5}}})"));
    EXPECT_EQ(dragon.missionWins, (std::map<int32_t, int32_t>{{9, 5}}));
}

TEST_F(DragonDataTest, MatingBuffKeysSkipTheirPrefix) {
    DragonData dragon;
    // The number after the prefix is stored minus one: BUFF_NO3 becomes key 2. BUFF_NO0 would
    // become -1 and is dropped, as are keys too short to hold the prefix.
    dragon.Load(*Json(R"({"MATING_BUFF":{"BUFF_NO1":15,"BUFF_NO3":40,"BUFF_NO0":9,"SHORT":7,"":1}})"));
    EXPECT_EQ(dragon.matingBuffs, (std::map<int32_t, int32_t>{{0, 15}, {2, 40}}));
    // Unlike mission wins, mating buffs merge: key 2 is overwritten and key 0 survives.
    dragon.Load(*Json(R"({"MATING_BUFF":{"BUFF_NO3":41}})"));
    EXPECT_EQ(dragon.matingBuffs, (std::map<int32_t, int32_t>{{0, 15}, {2, 41}}));
}

}  // namespace
