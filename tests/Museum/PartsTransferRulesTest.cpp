// The laboratory's own figures: the part rules between two dragons, the price band of a part, the
// success rate with its buffs and the first try's costs, each from small master rows.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "Scene/GameScene/Museum/PartsTransferRules.h"
#include "State/DragonData.h"
#include "State/GameStateManager.h"
#include "State/StateTestSupport.h"
#include "State/TownObject.h"

namespace {

// Works the rules on dragons built in place and on rows put straight into the store; no scene is
// opened and no request is sent.
class PartsTransferRulesTest : public StateTest {
protected:
    void AddBuff(const char* effect, int32_t value) {
        // The buff's name and its one effect share the same string. It runs from 0 until an hour
        // past kNowMs, which is divided by 1000 because buff times are in seconds, and all day
        // from 0:00 to 23:59. Buffs pile up, so a test with several cases clears the list between
        // them.
        State().buffs.push_back({effect, {{effect, value}}, 0, kNowMs / 1000 + 3600, 0, 0, 23, 59});
    }

    static DragonData Dragon(int32_t number, int32_t race, bool hatchling = false) {
        DragonData dragon;
        dragon.number = number;
        dragon.race = race;
        dragon.forcedHatchling = hatchling;
        return dragon;
    }
};

// Apart from the first case, the base and resource values differ in each row, so a refusal comes
// from the rule the row names and not from the equal-value rule. For part 4 the values 3 and 0
// differ, yet the resource has nothing to give; with 0 and 3 the answer depends on both races
// being 1.
TEST_F(PartsTransferRulesTest, SixPartRulesDecideWhichPartsMayMove) {
    const struct {
        const char* what;
        int part;
        int32_t baseRace, resourceRace;
        bool resourceHatchling;
        int32_t baseValue, resourceValue;
        bool selectable;
    } cases[] = {
        {"same value never moves", 3, 0, 0, false, 12, 12, false},
        {"a hatchling gives no part 3", 3, 0, 0, true, 1, 2, false},
        {"a hatchling gives no part 5", 5, 0, 0, true, 1, 2, false},
        {"part 4 needs a resource value", 4, 1, 1, false, 3, 0, false},
        {"part 4 not for race 0", 4, 0, 0, false, 0, 3, false},
        {"part 4 between race 1 dragons", 4, 1, 1, false, 0, 3, true},
        {"part 4 not across races", 4, 0, 1, false, 0, 3, false},
        {"part 7 not for race 1", 7, 1, 1, false, 0, 3, false},
        {"part 7 between race 0 dragons", 7, 0, 0, false, 0, 3, true},
        {"part 0 differs", 0, 0, 1, false, 1, 2, true},
        {"part 9 is out of range", 9, 0, 0, false, 1, 2, false},
        {"part -1 is out of range", -1, 0, 0, false, 1, 2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DragonData base = Dragon(1, c.baseRace);
        DragonData resource = Dragon(2, c.resourceRace, c.resourceHatchling);
        // Part -1 has no slot in the costume, so values are written only for a part in range. The
        // bad number itself still goes to the call below, which has to refuse it.
        if (c.part >= 0 && c.part < PartsTransferRules::kPartCount) {
            base.costume[c.part] = c.baseValue;
            resource.costume[c.part] = c.resourceValue;
        }
        EXPECT_EQ(PartsTransferRules::IsPartSelectable(&base, &resource, c.part), c.selectable);
    }
    const DragonData one = Dragon(1, 0);
    EXPECT_FALSE(PartsTransferRules::IsPartSelectable(&one, nullptr, 0)) << "a missing resource";
    EXPECT_FALSE(PartsTransferRules::IsPartSelectable(nullptr, &one, 0)) << "a missing base";
}

// Value 6 stands in both bands and 7 only in the dear one, so the lookup of 6 shows that rows are
// searched in store order and not by price.
TEST_F(PartsTransferRulesTest, TheFirstBandListingTheValueSetsThePrice) {
    PartsSpreadCostMasterRecord cheap;
    cheap.cost_gold = 100;
    cheap.parts_idx[2] = {5, 6};
    PartsSpreadCostMasterRecord dear;
    dear.cost_gold = 900;
    dear.parts_idx[2] = {6, 7};
    Store().partsSpreadCosts = {cheap, dear};
    // Stops the test here on a null row, since the next lines read through the pointer.
    ASSERT_NE(PartsTransferRules::FindCostRow(Store(), 2, 6), nullptr);
    EXPECT_EQ(PartsTransferRules::FindCostRow(Store(), 2, 6)->cost_gold, 100) << "file order wins";
    EXPECT_EQ(PartsTransferRules::FindCostRow(Store(), 2, 7)->cost_gold, 900);
    EXPECT_EQ(PartsTransferRules::FindCostRow(Store(), 2, 8), nullptr);
    EXPECT_EQ(PartsTransferRules::FindCostRow(Store(), 3, 6), nullptr) << "another part's list";
    EXPECT_EQ(PartsTransferRules::FindCostRow(Store(), 12, 6), nullptr);
}

// Both rows lie under grade 2 and have to be kept in this order. The upper bounds are inclusive:
// 100 fits both rows and takes the first one's 30, 150 and 300 fit only the second and take 20,
// and 400 fits none, which gives 0.
TEST_F(PartsTransferRulesTest, GradeRowsPickTheFirstBandThatCoversThePrice) {
    Store().partsSpreadGradeRates.insert({2, {2, 0, 100, 30}});
    Store().partsSpreadGradeRates.insert({2, {2, 0, 300, 20}});
    const struct {
        int32_t price;
        int32_t rate;
    } cases[] = {{100, 30}, {150, 20}, {300, 20}, {400, 0}};
    for (const auto& c : cases) {
        DragonData resource = Dragon(2, 0);
        resource.partsGrade = 2;
        resource.partsPrice = c.price;
        EXPECT_EQ(PartsTransferRules::ComputeSuccessRate(Store(), &resource).total, c.rate) << c.price;
    }
}

// The rate buff is a percentage of grade plus level, the plus buff is added as points. For the
// first case 30 + 10 = 40, 25 % of it is 10, and 5 more make 15, so 55 in all. In the second, 20 %
// of 3 is 0.6 and drops to 0: the text stays empty though the buff still counts as shown. In the
// third, 110 is capped to 100 while the text keeps the full 20.
TEST_F(PartsTransferRulesTest, RateBuffsRaiseTheChanceAndShowHowMuch) {
    const struct {
        const char* what;
        int32_t grade, level, rateUp, plus;  // a buff of value 0 is not started
        int32_t total;
        const char* text;
        bool buffShown;
    } cases[] = {
        {"both buffs", 30, 10, 25, 5, 55, "40%+15%", true},
        {"a fraction truncated", 3, 0, 20, 0, 3, "", true},
        {"capped at 100", 90, 0, 0, 20, 100, "90%+20%", true},
        {"no buff", 30, 10, 0, 0, 40, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        State().buffs.clear();
        if (c.rateUp) AddBuff("spread_lab_rate_up", c.rateUp);
        if (c.plus) AddBuff("spread_lab_rate_up_plus", c.plus);
        // Without this the row of the case before would stay first under the same grade and win.
        Store().partsSpreadGradeRates.clear();
        Store().partsSpreadGradeRates.insert({1, {1, 0, 1000, c.grade}});
        Store().dragonLevels[4].spread_rate = c.level;
        DragonData resource = Dragon(2, 0);
        // Has to match the level row filled in above; grade and price stay at their defaults,
        // which the row for grade 1 covers.
        resource.level = 4;
        const PartsTransferRules::SuccessRate rate =
            PartsTransferRules::ComputeSuccessRate(Store(), &resource);
        EXPECT_EQ(rate.total, c.total);
        EXPECT_EQ(rate.text, c.text);
        EXPECT_EQ(rate.buffShown, c.buffShown);
    }
    // -1 keeps a missing dragon apart from a real rate of 0.
    EXPECT_EQ(PartsTransferRules::ComputeSuccessRate(Store(), nullptr).total, -1) << "no resource dragon";
}

// The gold buff is a percentage, 10000 less 15 % being 8500, while the energy buff takes off
// points: 3 - 5 would be -2 and is held at 1. Hearts and cash pass through unchanged.
TEST_F(PartsTransferRulesTest, CostBuffsLowerGoldInSixtyFourBitsAndKeepOneEnergy) {
    PartsSpreadCostMasterRecord row;
    row.cost_gold = 10000;
    row.cost_energy = 3;
    row.cost_heart = 7;
    row.cost_cash = 2;
    PartsTransferRules::Costs costs = PartsTransferRules::ComputeCosts(row);
    EXPECT_EQ(costs.gold, 10000);
    EXPECT_EQ(costs.energy, 3);
    AddBuff("spread_lab_gold_rate_down", 15);
    AddBuff("spread_lab_energy_down", 5);
    costs = PartsTransferRules::ComputeCosts(row);
    EXPECT_EQ(costs.gold, 8500);
    EXPECT_EQ(costs.energy, 1);
    EXPECT_EQ(costs.heart, 7);
    EXPECT_EQ(costs.cash, 2);
    // A price near the 32-bit limit times a buff would wrap in 32 bits.
    row.cost_gold = 2000000000;
    // The 15 % buff is still running. 2000000000 times 15 is already 30000000000, far past
    // 2147483647, though the lowered price fits again.
    EXPECT_EQ(PartsTransferRules::ComputeCosts(row).gold, 1700000000);
}

}  // namespace

namespace {

// The price never falls below 1: 15 less 10 % is 13.5 and becomes 14, while 100 % and 250 % off
// would give nothing or less and both end at 1.
TEST_F(PartsTransferRulesTest, RetryPricesAndRatesFollowTheirBuffs) {
    EXPECT_EQ(PartsTransferRules::RetryPrice(15), 15);
    EXPECT_EQ(PartsTransferRules::RetryRate(10), 10);
    EXPECT_EQ(PartsTransferRules::RetryCostText(1000), "-1,000");
    const struct {
        int32_t buff;
        int32_t price;
    } cases[] = {{10, 14}, {100, 1}, {250, 1}};
    for (const auto& c : cases) {
        State().buffs.clear();
        AddBuff("spread_lab_retry_ruby_rate_down", c.buff);
        EXPECT_EQ(PartsTransferRules::RetryPrice(15), c.price) << c.buff;
        EXPECT_EQ(PartsTransferRules::RetryCostText(15), "-15")
            << "the button shows the price before the buff";
    }
    AddBuff("spread_lab_retray_rate_up", 50);
    EXPECT_EQ(PartsTransferRules::RetryRate(15), 22);  // 15 + 7.5 truncated
    // Half of 0 adds nothing, so the 1 is a lower limit.
    EXPECT_EQ(PartsTransferRules::RetryRate(0), 1);
    // The sum is held between 0 and 100: 90 + 20 shows 100 and -5 + 2 shows 0.
    for (const auto& [success, added, shown] : {std::tuple{60, 30, 90}, {90, 20, 100}, {-5, 2, 0}})
        EXPECT_EQ(PartsTransferRules::ShownSuccess(success, added), shown);
}

// The town starts short of everything and is topped up one stock at a time, so each check names
// the next shortage in the order gold, energy, hearts, rubies. Holding exactly the cost is enough,
// as 100 gold for 100 shows.
TEST_F(PartsTransferRulesTest, GoldShortageComesBeforeEnergyAndRegeneratedEnergyCounts) {
    TownObject& own = AddTown(1);
    own.level = 3;
    // The limit for the town's level lies well above the five energy needed, leaving room for the
    // regenerated point.
    Store().townLevels[3].max_energy = 50;
    own.gold = 99;
    own.hearts = 0;
    own.cash = 0;
    own.energy = 3;
    // -1 means no point is on its way, so the stored 3 is all that counts until a due time is set
    // below.
    own.nextEnergyTimeMs = -1;
    const PartsTransferRules::Costs costs{.gold = 100, .cash = 1, .energy = 5, .heart = 1};
    EXPECT_EQ(PartsTransferRules::FindShortage(own, costs), PartsTransferRules::kShortOfGold);
    own.gold = 100;
    EXPECT_EQ(PartsTransferRules::FindShortage(own, costs), PartsTransferRules::kShortOfEnergy);
    // Four stored and one point due by now: five, enough.
    own.energy = 4;
    own.nextEnergyTimeMs = kNowMs - 1;
    EXPECT_EQ(PartsTransferRules::FindShortage(own, costs), PartsTransferRules::kShortOfHeart);
    own.hearts = 1;
    EXPECT_EQ(PartsTransferRules::FindShortage(own, costs), PartsTransferRules::kShortOfRubies);
    own.cash = 1;
    EXPECT_EQ(PartsTransferRules::FindShortage(own, costs), PartsTransferRules::kNoShortage);
}

}  // namespace
