#include <tuple>
#include <utility>

#include "Data/OBJECT_KIND.h"
#include "State/TownObject.h"
#include "StateTestSupport.h"

namespace {

class EnergyTest : public StateTest {
protected:
    void SetUp() override {
        StateTest::SetUp();
        Store().townLevels[5].max_energy = 30;
        town_.level = 5;
    }
    TownObject town_;
};

TEST_F(EnergyTest, CatchUpCases) {
    struct Case {
        int32_t energy;
        int64_t nextOffsetMs;  // next energy time relative to now
        int32_t expectedEnergy;
        int64_t expectedNextOffsetMs;  // relative to now; kNone for no timer
    };
    constexpr int64_t kNone = INT64_MIN;
    const Case cases[] = {
        {10, -181000, 12, 179000},                    // 3 min 1 s past: two points, next in 179 s
        {28, -600000, 30, kNone},                     // stops at the maximum and clears the timer
        {35, -600000, 35, kNone},                     // over the maximum: timer cleared, energy kept
        {10, 5000, 10, 5000},                         // not due yet
        {10, 0, 11, 180000},                          // due this very millisecond
        {INT32_MIN, -600000, INT32_MIN + 4, 120000},  // a damaged value is counted, not looped
        {-5, -3600000000LL, 30, kNone},               // a timer far in the past fills up at once
    };
    for (const Case& c : cases) {
        town_.energy = c.energy;
        town_.nextEnergyTimeMs = kNowMs + c.nextOffsetMs;
        // A check reads the same energy and leaves the stored values to the catch-up.
        const TownObject& read = town_;
        EXPECT_EQ(read.RegeneratedEnergy(), c.expectedEnergy) << c.energy << " " << c.nextOffsetMs;
        EXPECT_EQ(read.HeldCurrency(CURRENCY_ENERGY), c.expectedEnergy) << c.energy << " " << c.nextOffsetMs;
        EXPECT_EQ(town_.energy, c.energy);
        EXPECT_EQ(town_.nextEnergyTimeMs, kNowMs + c.nextOffsetMs);
        EXPECT_EQ(town_.GetCurrentEnergy(), c.expectedEnergy) << c.energy << " " << c.nextOffsetMs;
        const int64_t expectedNext = c.expectedNextOffsetMs == kNone ? -1 : kNowMs + c.expectedNextOffsetMs;
        EXPECT_EQ(town_.nextEnergyTimeMs, expectedNext) << c.energy << " " << c.nextOffsetMs;
    }
}

// Checks between two showings of the energy store nothing: the later catch-up counts what they saw.
TEST_F(EnergyTest, ACatchUpAfterChecksStoresWhatAnEarlierCatchUpWouldHave) {
    const auto energyAfter = [this](int64_t checkAtMs, bool catchUpThen) {
        town_.energy = 26;
        town_.nextEnergyTimeMs = kNowMs - 1000;
        SetServerTimeMs(checkAtMs);
        const int32_t seen =
            catchUpThen ? town_.GetCurrentEnergy() : std::as_const(town_).RegeneratedEnergy();
        SetServerTimeMs(kNowMs + 2 * TownObject::kEnergyPeriodMs + 500);
        const int32_t shown = town_.GetCurrentEnergy();
        SetServerTimeMs(kNowMs);
        return std::tuple(seen, shown, town_.nextEnergyTimeMs);
    };
    for (const int64_t checkAt :
         {kNowMs, kNowMs + TownObject::kEnergyPeriodMs, kNowMs + 2 * TownObject::kEnergyPeriodMs}) {
        SCOPED_TRACE(checkAt - kNowMs);
        EXPECT_EQ(energyAfter(checkAt, false), energyAfter(checkAt, true));
    }
}

TEST_F(EnergyTest, HeldCurrencyReadsEachCurrencyByItsCode) {
    town_.gold = 100;
    town_.cash = 7;
    town_.hearts = 12;
    town_.energy = 9;
    town_.nextEnergyTimeMs = kNowMs - 1;
    const TownObject& town = town_;
    const std::pair<int32_t, int64_t> cases[] = {{CURRENCY_GOLD, 100},
                                                 {CURRENCY_CASH, 7},
                                                 {CURRENCY_ENERGY, 10},
                                                 {CURRENCY_HEART, 12},
                                                 {4, -1},
                                                 {-1, -1}};
    for (const auto& [currency, held] : cases) EXPECT_EQ(town.HeldCurrency(currency), held) << currency;
    EXPECT_EQ(town_.energy, 9) << "a check stores nothing";
}

TEST_F(EnergyTest, StatusArrayRunsTheCatchUp) {
    const int64_t nextSec = (kNowMs - 181000) / 1000;
    town_.ApplyStatusArray(*Json("{\"T\":[5,0,0,0,10,0," + std::to_string(nextSec) + ",0,0]}"));
    EXPECT_EQ(town_.energy, 12);
    EXPECT_EQ(town_.GetSecondsToNextEnergy(), 179);
}

// A level the table lacks holds no energy, as the shop and the rewards judge it: energy does not
// regenerate there, and energy set there is 0, never a negative figure.
TEST_F(EnergyTest, LevelWithoutRowHoldsNoEnergy) {
    town_.level = 6;
    town_.energy = 3;
    town_.nextEnergyTimeMs = kNowMs - 1;
    EXPECT_EQ(town_.GetMaxEnergy(), 0);
    EXPECT_EQ(Store().CurrencyCap(CURRENCY_ENERGY, 6), 0);
    EXPECT_EQ(town_.GetCurrentEnergy(), 3);
    EXPECT_EQ(town_.nextEnergyTimeMs, -1);
    town_.SetEnergy(5, false);
    EXPECT_EQ(town_.energy, 0);
    town_.level = 5;
    EXPECT_EQ(town_.GetMaxEnergy(), 30);
}

TEST_F(EnergyTest, SetEnergyAtMaximum) {
    town_.nextEnergyTimeMs = kNowMs + 1000;
    town_.SetEnergy(40, false);
    EXPECT_EQ(town_.energy, 30);
    EXPECT_EQ(town_.nextEnergyTimeMs, -1);
    town_.SetEnergy(40, true);
    EXPECT_EQ(town_.energy, 40);
    town_.nextEnergyTimeMs = kNowMs + 1000;
    town_.SetEnergy(12, false);
    EXPECT_EQ(town_.energy, 12);
    EXPECT_EQ(town_.nextEnergyTimeMs, kNowMs + 1000);
}

using TileGroupTest = StateTest;

TEST_F(TileGroupTest, UnlockCheck) {
    Store().tileGroups[0].prev_town_level = 0;
    Store().tileGroups[1].prev_town_level = 3;
    Store().tileGroups[100].prev_town_level = 3;
    Store().tileGroups[101].prev_town_level = 6;
    Store().tileGroups[101].far_level = 9;
    TownObject& own = AddOwnTown();
    own.level = 10;
    own.unlockedTileGroups = {0};
    int32_t preceding = 0;
    EXPECT_EQ(own.CheckTileGroupUnlock(7, preceding, 0), -1);
    EXPECT_EQ(own.CheckTileGroupUnlock(0, preceding, 0), 0);
    EXPECT_EQ(own.CheckTileGroupUnlock(1, preceding, 0), 1);
    EXPECT_EQ(preceding, -1);
    // The preceding group of 101 is the first with the highest lower level: 1, still locked.
    EXPECT_EQ(own.CheckTileGroupUnlock(101, preceding, 0), 3);
    EXPECT_EQ(preceding, 1);
    own.level = 5;
    EXPECT_EQ(own.CheckTileGroupUnlock(101, preceding, 0), 4);
    EXPECT_EQ(own.CheckTileGroupUnlock(101, preceding, 1), 3);
    Store().tileGroups[101].far_level = 0;
    EXPECT_EQ(own.CheckTileGroupUnlock(101, preceding, 0), 2);
    own.unlockedTileGroups.insert(1);
    own.level = 6;
    EXPECT_EQ(own.CheckTileGroupUnlock(101, preceding, 0), 1);
}

TEST_F(TileGroupTest, LockedAreaObjectsGoToTheTownOnShow) {
    Store().tileGroupFObjects.insert({0, TileGroupFObjectMasterRecord{1, 2, 1, 900}});
    Store().tileGroupFObjects.insert({102, TileGroupFObjectMasterRecord{3, 4, 0, 901}});
    TownObject& own = AddOwnTown();
    own.unlockedTileGroups = {0};
    own.PlaceLockedAreaObjects();
    ASSERT_EQ(own.fieldObjects.size(), 1u);
    const FieldObjectData& placed = *own.fieldObjects.begin()->second;
    EXPECT_EQ(placed.number, -2);
    EXPECT_EQ(placed.masterObjectId, 901);
    EXPECT_EQ(placed.posX, 2 * 9 + 3);
    EXPECT_EQ(placed.posY, 9 + 4);
    EXPECT_TRUE(placed.isTileGroupObject);
    EXPECT_FALSE(placed.insideUnlockedArea);
}

}  // namespace
