// The store's rule queries over the sample bundle and a town set up by each test.
#include <gtest/gtest.h>

#include <climits>
#include <optional>

#include "App/PropertyTree.h"
#include "App/ResourceFolders.h"
#include "Data/DataManager.h"
#include "Data/FakeTown.h"
#include "support/TempFolders.h"

namespace {

// Sets up a town by hand, asks the store a rule question and compares the answer with numbers
// worked out from the sample tables. SetUp points the resource folders at the sample bundle, hands
// the store its services and loads it, so a test may change tables freely without touching the
// next one. The store does not own the town: it reaches town_ through a callback, which means that
// changes to balances, dragons or items show in the next query without a reload. Several tests
// also check that asking about an unknown id leaves the tables as they were.
class RuleQueryTest : public ::testing::Test {
protected:
    // The bundle folder has to be set before Init, which reads the tables from it. The services go
    // in first as well, since loading can already ask for texts.
    void SetUp() override {
        ResourceFolders::Get().SetBundle(SourceAssetsFolder());
        DataManagerServices services;
        // Wrapping the key makes the text's origin visible: a name that reads <DataManager.0002>
        // came through this service, a bare name came from a table.
        services.getText = [](std::string_view key) { return "<" + std::string(key) + ">"; };
        // The lambda reads hasTown_ at the time of the call, so a test can take the town away
        // after Init by clearing the flag.
        services.myTown = [this]() -> DataTownView* { return hasTown_ ? &town_ : nullptr; };
        store_.SetServices(services);
        store_.Init();
        // Item caps are read from the town's constants, while the currency caps are not among
        // them. The overflow tests rest on these numbers, for example 99 field objects, 9 balls of
        // a kind and 50 of a collection item.
        town_.constants = {{"MAX_ITEM_CNT_FIELD_OBJECT", 99},
                           {"MAX_ITEM_CNT_DRAGON_BALL", 9},
                           {"MAX_ITEM_CNT_COLLECTION", 50},
                           {"MAX_ITEM_CNT_USABLE_ITEM_TREASURE", 20},
                           {"MAX_ITEM_CNT_USABLE_ITEM_NORMAL", 99}};
    }

    TempFolders folders_;
    DataManager store_;
    FakeTown town_;
    bool hasTown_ = true;
};

TEST_F(RuleQueryTest, CurrencyCaps) {
    // Energy's cap depends on the level, so the energy cases below hold at level 2: 30 + 5 = 35
    // fits and 30 + 6 = 36 does not.
    town_.level = 2;  // max energy 35
    struct Case {
        int32_t gold, cash, heart, energy, code, amount;
        bool allowed;
    };
    // A cap is inclusive: 99990 + 9 = 99999 cash passes and 99990 + 10 = 100000 fails. The large
    // gold case sums to 3147483646, which as a 32-bit value would turn negative and slip under the
    // cap, so the sum needs 64 bits. An amount of zero or less passes even with the balance at its
    // cap.
    const Case cases[] = {
        {0, 99990, 0, 0, 1, 9, true},
        {0, 99990, 0, 0, 1, 10, false},
        {999999000, 0, 0, 0, 0, 999, true},
        {999999000, 0, 0, 0, 0, 1000, false},
        {999999999, 0, 0, 0, 0, 2147483647, false},  // would wrap in 32 bits
        {0, 0, 9999990, 0, 3, 9, true},
        {0, 0, 9999990, 0, 3, 10, false},
        {0, 0, 0, 30, 2, 5, true},
        {0, 0, 0, 30, 2, 6, false},
        {0, 99999, 0, 0, 1, 0, true},
        {0, 99999, 0, 0, 1, -5, true},
        {0, 0, 0, 0, 7, 1000, true},
        {999999999, 99999, 9999999, 35, -1, 1000, true},  // a code that names no currency has no cap
        {999999999, 99999, 9999999, 35, 4, 1000, true},
    };
    for (const Case& c : cases) {
        // The four balances are written for each case, so nothing is left over from the case
        // before.
        town_.currencies[CURRENCY_GOLD] = c.gold;
        town_.currencies[CURRENCY_CASH] = c.cash;
        town_.currencies[CURRENCY_HEART] = c.heart;
        town_.currencies[CURRENCY_ENERGY] = c.energy;
        EXPECT_EQ(store_.CheckShopItemCurrencyType(c.code, c.amount), c.allowed) << c.code << " " << c.amount;
    }
}

// Each currency's cap: energy's is the town level's own maximum (a level the table lacks holds
// none, as does every level while no level table is read).
TEST_F(RuleQueryTest, EachCurrencyHasOneCapAndEnergysIsTheTownLevels) {
    // An empty cap means that the code has no limit, which differs from a cap of 0, where nothing
    // may be held.
    struct Case {
        int32_t code;
        int32_t townLevel;
        std::optional<int64_t> cap;
    };
    // Code 4 and code -1 name no currency and get no cap, while energy at level 11, a level
    // without a row, gets 0.
    const Case cases[] = {
        {CURRENCY_GOLD, 2, 999999999}, {CURRENCY_CASH, 2, 99999}, {CURRENCY_HEART, 2, 9999999},
        {CURRENCY_ENERGY, 1, 30},      {CURRENCY_ENERGY, 2, 35},  {CURRENCY_ENERGY, 10, 75},
        {CURRENCY_ENERGY, 11, 0},      {-1, 2, std::nullopt},     {4, 2, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(store_.CurrencyCap(c.code, c.townLevel), c.cap) << c.code << " at level " << c.townLevel;
    // A look-up through operator[] on the level map would insert a default row for level 11 and
    // pass the cap check above, so the absence of the row is checked separately.
    EXPECT_FALSE(store_.townLevels.contains(11)) << "asking adds no level to the table";
    store_.townLevels.clear();
    EXPECT_EQ(store_.CurrencyCap(CURRENCY_ENERGY, 1), 0);
}

// The query writes its text argument just when something does not fit, hence the "untouched"
// marker. The overflow names of currencies stand without angle brackets, so they do not come from
// the getText service as the names in DisplayNames do.
TEST_F(RuleQueryTest, PackageOverflowNamesWhatWouldNotFit) {
    // Package 3002 holds usable item 3005 x1, gold x5000 and field object 1004 x2.
    struct Case {
        int32_t gold, item1004, item3005;
        bool fits;
        std::string names;
    };
    // Gold 999994999 + 5000 lands exactly on 999999999 and fits, while one more gold overflows. In
    // the third case 98 + 2 and 99 + 1 both reach 100, over the cap of 99, so three names are
    // listed, with the field object first, then gold, then the usable item. The last case fills
    // both items to exactly 99.
    const Case cases[] = {
        {999994999, 0, 0, true, "untouched"},
        {999995000, 0, 0, false, "金币"},
        {999995000, 98, 99, false, "樱花树, 金币, 幼龙药水"},
        {0, 97, 98, true, "untouched"},
    };
    for (const Case& c : cases) {
        town_.currencies[CURRENCY_GOLD] = c.gold;
        town_.items = {{1004, c.item1004}, {3005, c.item3005}};
        // The marker is set afresh for each case, because an overflow in the previous one would
        // have replaced it.
        std::string names = "untouched";
        EXPECT_EQ(store_.CheckShopItemRewardOverflow(3002, names), c.fits) << c.gold;
        EXPECT_EQ(names, c.names);
    }
    std::string names = "untouched";
    // An id that the shop does not hold counts as fitting, so a true answer does not prove that
    // the offer exists.
    EXPECT_TRUE(store_.CheckShopItemRewardOverflow(4242, names));
    EXPECT_TRUE(store_.CheckShopItemRewardOverflow(3003, names)) << "an item without a package always fits";
    EXPECT_EQ(names, "untouched");
}

// Reward rows are weighed one by one against what the town holds now, without adding up rows for
// the same item. Field object 1005 is paid in two rows: with 98 held, each row sees 98 + 1 = 99
// and passes, and with 99 held each row fails, which is why its name appears twice.
TEST_F(RuleQueryTest, QuestRewardOverflow) {
    // Quest 4002 pays 1000 gold, 2 cash, 10 hearts, ball 7001, collection item 8001 and 1005 twice.
    struct Case {
        int32_t gold, cash, balls, collected, floors;
        bool fits;
        std::string names;
    };
    // The first case fills gold, cash, ball 7001, item 8001 and 1005 exactly to their caps:
    // 999998999 + 1000, 99997 + 2, 8 + 1, 49 + 1 and 98 + 1. The second goes one over for gold and
    // cash alone, and the third one over for the ball and items.
    const Case cases[] = {
        {999999000 - 1, 99997, 8, 49, 98, true, "untouched"},
        {999999000, 99998, 8, 49, 98, false, "金币, 红宝石"},
        {0, 0, 9, 50, 99, false, "火焰珠, 花瓣, 草地, 草地"},
    };
    for (const Case& c : cases) {
        town_.currencies[CURRENCY_GOLD] = c.gold;
        town_.currencies[CURRENCY_CASH] = c.cash;
        town_.balls = {{7001, c.balls}};
        town_.collectionItems = {{8001, c.collected}};
        town_.items = {{1005, c.floors}};
        std::string names = "untouched";
        EXPECT_EQ(store_.CheckQuestRewardOverflow(4002, names), c.fits) << c.gold;
        EXPECT_EQ(names, c.names);
    }
    std::string names = "untouched";
    EXPECT_TRUE(store_.CheckQuestRewardOverflow(9999, names));
    EXPECT_EQ(names, "untouched");
}

TEST_F(RuleQueryTest, ShopLookups) {
    // The tag is looked for inside an offer's tag text and need not be the whole of it, so /gold/
    // is also found in /cash_item/gold/. When several offers match, the lowest id is the answer.
    EXPECT_EQ(store_.FindShopIdByTag("/gold/"), 2009) << "the lower id tagged /cash_item/gold/ matches too";
    EXPECT_EQ(store_.FindShopIdByTag("/dragon_slot_up/"), 2014);
    EXPECT_EQ(store_.FindShopIdByTag("/nothing/"), -1);
    EXPECT_EQ(store_.FindShopIdByTag(""), 2001);
    EXPECT_EQ(store_.FindShopIdByObjectId(1002), 2004);
    EXPECT_EQ(store_.FindShopIdByObjectId(5555), -1);
    EXPECT_EQ(store_.FindBillingItemByProductId("town.ruby.300").currency_amount, 300);
    // A product id without a match still yields a record, one whose shop_id is 0, so that field
    // tells a caller whether anything was found.
    EXPECT_EQ(store_.FindBillingItemByProductId("town.gift.60").shop_id, 0) << "gift ids are not matched";
    EXPECT_EQ(store_.FindEventBillingItemByProductId("town.event.1").event_billing_item_id, 1);
}

TEST_F(RuleQueryTest, CostumeLockNeedsAPlacedDragon) {
    // Offer 2001 is locked to dragons whose slot 0 holds 1 or 2.
    EXPECT_FALSE(store_.IsShopItemUnlocked(2001));
    town_.inventory = {MakeDragon(1, {2})};
    EXPECT_FALSE(store_.IsShopItemUnlocked(2001)) << "dragons of the dragon inventory do not count";
    // Dragon 2 has part 5 in slot 0 and misses the lock, dragon 3 has part 2 and meets it. One
    // matching dragon is enough, and the values in its other slots do not matter.
    town_.placed = {MakeDragon(2, {5}), MakeDragon(3, {2, 9, 9})};
    EXPECT_TRUE(store_.IsShopItemUnlocked(2001));
    EXPECT_TRUE(store_.IsShopItemUnlocked(2003)) << "an offer without a lock";
    // The matching dragon is still in town_.placed here, so the second answer turns false because
    // the store gets no town at all. An offer without a lock does not need one.
    hasTown_ = false;
    EXPECT_TRUE(store_.IsShopItemUnlocked(2003));
    EXPECT_FALSE(store_.IsShopItemUnlocked(2001));
}

TEST_F(RuleQueryTest, MedalsCountAgainstThresholds) {
    // Enemy 6001: gold at 10 wins, silver at 5, bronze at 1.
    DataDragon dragon = MakeDragon(7, {});
    // The result counts medals reached, not a medal's rank code: 5 wins pass the bronze and silver
    // thresholds and give 2. A threshold is met on equality, so 4 wins stay at 1 and 10 wins give
    // 3.
    const std::pair<int32_t, int32_t> cases[] = {{0, 0}, {1, 1}, {4, 1}, {5, 2}, {9, 2}, {10, 3}, {50, 3}};
    for (const auto& [wins, medals] : cases) {
        // The town holds a copy of the dragon, so the changed win count has to be put into
        // town_.placed again for each case.
        dragon.winsByEnemy = {{6001, wins}};
        town_.placed = {dragon};
        EXPECT_EQ(store_.GetEnemyMedalCount(7, 6001), medals) << wins;
    }
    EXPECT_EQ(store_.GetEnemyMedalCount(8, 6001), 0) << "a dragon the town does not hold";
    const size_t rewardRows = store_.battleMedalRewards.size();
    EXPECT_EQ(store_.GetEnemyMedalCount(7, 4444), 3)
        << "an enemy without medal thresholds gives every dragon gold";
    EXPECT_EQ(store_.battleMedalRewards.size(), rewardRows) << "the look-up enters no record";
    EXPECT_FALSE(store_.battleMedalRewards.contains(4444));
}

TEST_F(RuleQueryTest, IndexQueriesAnswerNothingOutsideTheirLists) {
    ASSERT_TRUE(store_.GetBattleEnemyByIndex(1).has_value());
    EXPECT_EQ(store_.GetBattleEnemyByIndex(1)->name, "哥布林");
    // Positions start at 0, so the list's size is the first position outside it.
    const auto past = static_cast<int32_t>(store_.battleEnemyIds.size());
    ASSERT_TRUE(store_.GetBattleEnemyByIndex(past - 1).has_value());
    for (int32_t position : {-1, past, 1000})
        EXPECT_FALSE(store_.GetBattleEnemyByIndex(position).has_value()) << position;
    // A listed enemy id without its record answers nothing and enters nothing.
    const size_t enemies = store_.battleEnemies.size();
    // The new id sits at position past, which was out of range a moment ago. It is in range now,
    // so an empty answer can come only from the missing record.
    store_.battleEnemyIds.push_back(9999);
    EXPECT_FALSE(store_.GetBattleEnemyByIndex(past).has_value());
    EXPECT_EQ(store_.battleEnemies.size(), enemies);
    store_.battleEnemyIds.pop_back();
    EXPECT_EQ(store_.GetCollectionByIndex(1)->name, "节日套装");
    EXPECT_FALSE(store_.GetCollectionByIndex(2).has_value());
    EXPECT_FALSE(store_.GetAdventureMapByIndex(0).has_value());
    // A listed map answers with its record; a listed id without one answers nothing and enters nothing.
    store_.adventureMaps[31].values[0] = 250;
    // Id 31 has the record written above and id 32 has none. Position 1 therefore tests a listed
    // id without a record, while 2 and -1 lie outside the list.
    store_.adventureMapIds = {31, 32};
    ASSERT_TRUE(store_.GetAdventureMapByIndex(0).has_value());
    EXPECT_EQ(store_.GetAdventureMapByIndex(0)->goldCost(), 250);
    for (int32_t position : {1, 2, -1})
        EXPECT_FALSE(store_.GetAdventureMapByIndex(position).has_value()) << position;
    EXPECT_EQ(store_.adventureMaps.size(), 1u);
    // The position refers to the town's own ball list. Position 0 finds ball 7002 with breath 2,
    // and position 1 is past the end and reads 0.
    town_.ballList = {7002};
    EXPECT_EQ(store_.GetDragonBallBreathIndex(0), 2);
    EXPECT_EQ(store_.GetDragonBallBreathIndex(1), 0);
}

TEST_F(RuleQueryTest, PartsGrades) {
    // Rows: slot 0 value 1 -> 1, value 2 -> 2; slot 1 value 2 -> 2; slot 3 value 7 -> 2 then 3; slot 9 value
    // 2 -> 3.
    EXPECT_EQ(store_.GetPartsGrade(3, 7), 2) << "the first row of the slot wins";
    // A part without a row counts as grade 1, which is also the lowest maximum that a costume can
    // show, as with the empty one below.
    EXPECT_EQ(store_.GetPartsGrade(3, 8), 1);
    EXPECT_EQ(store_.GetMaxPartsGrade({0, 0, 0, 7}), 3);
    EXPECT_EQ(store_.GetMaxPartsGrade({}), 1);
    EXPECT_EQ(store_.CountPartsAtTopGrade({0, 0, 0, 7}), 1);
    // Value 2 in slots 0 and 1 is grade 2 in both, and both count although the table goes up to
    // grade 3. The empty costume counts 0 even though its maximum grade is 1.
    EXPECT_EQ(store_.CountPartsAtTopGrade({2, 2, 0, 0, 0, 0, 0, 0, 0, 0}), 2);
    EXPECT_EQ(store_.CountPartsAtTopGrade({}), 0);
    const std::pair<int32_t, int32_t> floors[] = {{2, 200}, {1, 100}, {3, 0}, {8, 0}};
    for (const auto& [grade, floor] : floors) EXPECT_EQ(store_.GetTopGradePriceFloor(grade), floor) << grade;
    EXPECT_EQ(store_.GetMaxGradeDragonCount(2), 3);
    EXPECT_EQ(store_.GetMaxGradeDragonCount(7), 0);
    EXPECT_EQ(store_.GetPartsGradeSupportCash(3), 20);
}

TEST_F(RuleQueryTest, TopGradeDragonsCountAboveTheFloor) {
    // Grade and parts price are set directly on a dragon with an empty costume. The query has to
    // read these stored fields, since the costume itself would only give grade 1.
    auto dragon = [](int32_t number, int32_t grade, int32_t price) {
        DataDragon d = MakeDragon(number, {});
        d.partsGrade = grade;
        d.priceParts = price;
        return d;
    };
    // The floor for grade 2 is 200 and the price must be above it, so dragon 1 at 200 is left out
    // and dragon 2 at 201 counts. Dragon 3 has the wrong grade. Dragon 4 counts from the
    // inventory, unlike in the costume lock, where placed dragons alone matter.
    town_.placed = {dragon(1, 2, 200), dragon(2, 2, 201), dragon(3, 1, 900)};
    town_.inventory = {dragon(4, 2, 500)};
    EXPECT_EQ(store_.CountTopGradeDragons(2), 2);
}

TEST_F(RuleQueryTest, CollectionCompletions) {
    // Set 9001 needs collection items 8001 x2, 8002 x1, 8003 x3.
    struct Case {
        std::map<int32_t, int32_t> held;
        int32_t completions;
        bool complete;
    };
    // The count is the smallest whole quotient of held by needed: 5/2 = 2, 3/1 = 3 and 7/3 = 2
    // give 2. An item that is missing or short brings it to 0. In the last case 200/2 = 100 is the
    // smallest.
    const Case cases[] = {
        {{{8001, 5}, {8002, 3}, {8003, 7}}, 2, true},
        {{{8001, 5}, {8002, 3}}, 0, false},
        {{{8001, 1}, {8002, 3}, {8003, 7}}, 0, false},
        {{{8001, 200}, {8002, 300}, {8003, 600}}, 100, true},
    };
    for (const Case& c : cases) {
        town_.collectionItems = c.held;
        EXPECT_EQ(store_.CountCollectionCompletions(9001), c.completions);
        EXPECT_EQ(store_.CanCompleteCollection(9001), c.complete);
    }
    // For an unknown set the two queries differ: the count is 0 while the check says complete. One
    // cannot be derived from the other unless the set is known to exist.
    EXPECT_EQ(store_.CountCollectionCompletions(1), 0);
    EXPECT_TRUE(store_.CanCompleteCollection(1)) << "a set the table lacks";
}

TEST_F(RuleQueryTest, CollectionCountEndsWhenASlotNeedsNothing) {
    store_.collections[50] = {};
    // With a need of 0 in every slot no quotient exists and nothing would bound the count, so the
    // expected answer is 0 rather than an endless search or a division by zero.
    for (CollectionRequirement& item : store_.collections[50].items) item = {4, 8001, 0};
    town_.collectionItems = {{8001, 3}};
    EXPECT_EQ(store_.CountCollectionCompletions(50), 0);
    store_.collections[50].items[1].cnt = -2;
    // Slot 0 still needs 0 and slot 1 needs -2, and neither limits the result. It comes from slot
    // 2: 3 held for 1 needed gives 3.
    store_.collections[50].items[2].cnt = 1;
    EXPECT_EQ(store_.CountCollectionCompletions(50), 3);
}

TEST_F(RuleQueryTest, MixedCollectionKindsAndTheSum) {
    // Set 9002 needs collection item 8001 x1, dragon ball 7001 x1 and 500 gold.
    town_.collectionItems = {{8001, 4}, {8002, 2}, {8003, 9}};
    town_.balls = {{7001, 1}};
    // The item and the ball are already sufficient, so the single missing gold piece decides the
    // answer. At exactly 500 the set is complete.
    town_.currencies[CURRENCY_GOLD] = 499;
    EXPECT_FALSE(store_.CanCompleteCollection(9002));
    town_.currencies[CURRENCY_GOLD] = 500;
    EXPECT_TRUE(store_.CanCompleteCollection(9002));
    // The count looks every slot's id up among collection items: 7001 and 0 are not held.
    EXPECT_EQ(store_.CountCollectionCompletions(9002), 0);
    // Set 9001 is held min(4/2, 2/1, 9/3) = 2 times over and set 9002 counts 0 above, which makes
    // the 2 expected here.
    EXPECT_EQ(store_.CountCompletableCollections(), 2);
}

TEST_F(RuleQueryTest, UsableItemByEffect) {
    EXPECT_EQ(store_.FindUsableItemIdByEffect("open_treasure_box_by_key", "gold"), 3004);
    // Effect values are compared with regard to case, and -1 says that no item matches.
    EXPECT_EQ(store_.FindUsableItemIdByEffect("open_treasure_box_by_key", "Gold"), -1);
    EXPECT_EQ(store_.FindUsableItemIdByEffect("energy_pack", "31"), -1);
}

TEST_F(RuleQueryTest, MuseumMatchRates) {
    // Entry 101: western grown dragon, body 1 or 2, eye 3 (two required parts).
    const std::tuple<CostumeSlots, int32_t, bool, int32_t> cases[] = {
        {{1, 0, 3}, 0, false, 100},
        {{2, 0, 3}, 1, false, 75},
        {{1, 0, 4}, 1, true, 25},
        {{9, 0, 9}, 0, false, 50},
    };
    for (const auto& [costume, race, hatchling, rate] : cases) {
        EXPECT_EQ(store_.GetMuseumMatchRate(MakeDragon(1, costume, race, hatchling), 101), rate);
    }
    EXPECT_EQ(store_.CountMuseumMatchingParts(MakeDragon(1, {2, 0, 3}), 101), 2);
    EXPECT_EQ(store_.GetMuseumMatchRate(MakeDragon(1, {}), 999), 0);
    // Entry 201 needs four parts; two of them, stage right, race wrong: 100 x 3 / 6.
    EXPECT_EQ(store_.GetMuseumMatchRate(MakeDragon(1, {12, 12, 0, 0}, 1), 201), 50);
}

TEST_F(RuleQueryTest, MuseumProgressReplacesEveryFlag) {
    PropertyTree reply;
    ASSERT_TRUE(
        reply.Parse(R"({"M":{"REWARD_MUSEUM_IDS":[101,555],"CHAPTERS":[{"CHAPTER_ID":9,"REWARD_CNTS":[1]},)"
                    R"({"CHAPTER_ID":1,"REWARD_CNTS":[1,2]}]}})"));
    // The flag is set beforehand on an entry that the reply does not list, to show that loading
    // clears old flags as well as setting new ones.
    store_.museums.at(102).rewarded = true;
    store_.LoadMuseumProgress(reply);
    EXPECT_TRUE(store_.museums.at(101).rewarded);
    EXPECT_FALSE(store_.museums.at(102).rewarded);
    EXPECT_TRUE(store_.museumChapters.at(1).rewards.at(1).rewarded);
    // The reply claims chapter 1's rewards for 1 and 2 cleared entries, which leaves the one for 3
    // as the first unclaimed.
    EXPECT_EQ(store_.GetFirstUnclaimedChapterClearCount(1), 3);
    EXPECT_EQ(store_.CountRewardedMuseums(1), 1);
    EXPECT_EQ(store_.CountMuseumsInChapter(1), 3);

    PropertyTree noProgress;
    ASSERT_TRUE(noProgress.Parse(R"({"S":0})"));
    store_.LoadMuseumProgress(noProgress);
    EXPECT_TRUE(store_.museums.at(101).rewarded) << "a reply without M changes nothing";

    PropertyTree empty;
    // An M with an empty list is progress too, namely none, so it clears the flags that a reply
    // without M leaves alone. The chapter rewards are reset with them, and the first unclaimed one
    // is again that for 1.
    ASSERT_TRUE(empty.Parse(R"({"M":{"REWARD_MUSEUM_IDS":[]}})"));
    store_.LoadMuseumProgress(empty);
    EXPECT_FALSE(store_.museums.at(101).rewarded);
    EXPECT_EQ(store_.GetFirstUnclaimedChapterClearCount(1), 1);
}

TEST_F(RuleQueryTest, RewardableMuseumsNeedLevelAndAMatchingDragon) {
    // Dragon 1 wears what entry 101 asks for and dragon 2 what entry 201 asks for. The dragons
    // stay the same in the loop, so the count changes with the town level alone.
    town_.placed = {MakeDragon(1, {1, 0, 3}), MakeDragon(2, {12, 12, 12, 12})};
    const std::pair<int32_t, int32_t> cases[] = {{1, 0}, {2, 1}, {4, 2}};
    for (const auto& [level, count] : cases) {
        town_.level = level;
        EXPECT_EQ(store_.CountRewardableMuseums(), count) << level;
    }
    // The loop leaves the town at level 4, and the counts from here on depend on that.
    EXPECT_EQ(store_.CountRewardableMuseumsInChapter(2), 1);
    EXPECT_TRUE(store_.HasDragonForMuseum(201));
    EXPECT_EQ(store_.FindDragonForMuseum(101)->number, 1);
    EXPECT_FALSE(store_.FindDragonForMuseum(102).has_value());
    // An entry whose reward has been taken drops out of the count, so 2 becomes 1 although dragon
    // 1 still matches.
    store_.museums.at(101).rewarded = true;
    EXPECT_EQ(store_.CountRewardableMuseums(), 1);
    // A reward that does not exist is answered with a null pointer. The assertion ends the test
    // before the next line would read through it.
    ASSERT_NE(store_.GetMuseumChapterReward(1, 3, 1), nullptr);
    EXPECT_EQ(store_.GetMuseumChapterReward(1, 3, 1)->id, 7001);
    EXPECT_EQ(store_.GetMuseumChapterReward(1, 2, 0), nullptr);
    EXPECT_EQ(store_.GetMuseumChapterReward(5, 1, 0), nullptr);
}

TEST_F(RuleQueryTest, EventChaptersOfTheLoginReply) {
    PropertyTree reply;
    ASSERT_TRUE(
        reply.Parse(R"({"D":{"EVENT_MUSEUM_CHAPTERS":[{"CHAPTER_ID":7,"MIN_LEVEL":1,)"
                    R"("EVENT_START_DATE":1700000000,"EVENT_END_DATE":1800000000,)"
                    R"("REWARDS":[{"CLEAR_COUNT":1,"REWARD1_TYPE":5,"REWARD1_ID":1,"REWARD1_AMOUNT":3}],)"
                    R"("MUSEUMS":[{"MUSEUM_ID":700,"NAME":"event","IS_HATCHLING":1,"RACE":1,)"
                    R"("COSTUME01":"4,5","COSTUME11":"6","COSTUME02":"-1"}]}]},)"
                    R"("M":{"REWARD_MUSEUM_IDS":[700]}})"));
    // The chapters come from D, but the whole reply is passed too, because M lies beside D and
    // holds the progress that marks entry 700 as rewarded.
    store_.LoadEventMuseumChapters(*reply.GetObject("D"), reply);
    const MuseumChapterMasterRecord& chapter = store_.museumChapters.at(7);
    EXPECT_EQ(chapter.is_event, 1);
    EXPECT_EQ(chapter.event_end_date, 1800000000);
    EXPECT_EQ(chapter.rewards.at(1).rewards[0].amount, 3);
    // The reply describes just the first reward of this row, and a reward place that is not filled
    // keeps type -1.
    EXPECT_EQ(chapter.rewards.at(1).rewards[1].type, -1);
    const MuseumMasterRecord& entry = store_.museums.at(700);
    // Costume field names count from 1 and slots from 0, so COSTUME01 fills slot 0 and COSTUME11
    // slot 10. A comma separates accepted alternatives, and -1 sets no requirement, which is why
    // slot 1 is absent from the map.
    EXPECT_EQ(entry.costume_requirements, (std::map<int32_t, std::vector<int32_t>>{{0, {4, 5}}, {10, {6}}}));
    EXPECT_EQ(entry.display_costume[10], 6);
    EXPECT_TRUE(entry.rewarded);
    // The reload removes chapter 7, so the reference chapter taken above must not be read after
    // this line. Event chapters have to be loaded again from a reply after a reload.
    store_.LoadMasterData();
    EXPECT_FALSE(store_.museumChapters.contains(7)) << "a reload drops the event chapters";
}

TEST_F(RuleQueryTest, DisplayNames) {
    struct Case {
        int32_t kind, id;
        std::string name;
    };
    // The pairs are a kind and an id. Kind 5 is a currency, and its text keys do not follow the
    // codes: code 0 uses 0002 and code 1 uses 0000, so the key cannot be computed from the code. A
    // kind without names, such as 2 or 12, and an unknown id both give an empty text.
    const Case cases[] = {
        {5, 0, "<DataManager.0002>"},
        {5, 1, "<DataManager.0000>"},
        {5, 2, "<DataManager.0001>"},
        {5, 3, "<DataManager.0003>"},
        {5, 4, ""},
        {5, -1, ""},
        {1, 1004, "樱花树"},
        {1, 4242, ""},
        {3, 7002, "冰霜珠"},
        {4, 8003, "种子"},
        {6, 3001, "能量包"},
        {11, 0, "<DataManager.0009>"},
        {13, 0, "<DataManager.0010>"},
        {2, 1, ""},
        {12, 1, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(store_.GetObjectName(c.kind, c.id), c.name) << c.kind << "/" << c.id;
    EXPECT_FALSE(store_.fieldObjects.contains(4242)) << "a name lookup adds no row";
}

TEST_F(RuleQueryTest, PriceTextsShorterThanTheirSignReadZero) {
    // The sign is skipped by bytes, and ¥ takes more than one byte in UTF-8 while $ takes one. In
    // "$1" the digit therefore falls within the skipped part and the price reads 0.
    const std::pair<std::string, double> cases[] = {
        {"", 0.0}, {"$", 0.0}, {"$1", 0.0}, {"¥6", 6.0}, {"¥30.5", 30.5}};
    for (const auto& [text, value] : cases)
        EXPECT_DOUBLE_EQ(DataManager::ReadPriceNumber(text), value) << text;
}

TEST_F(RuleQueryTest, SpriteDescriptionsLoadOnceWithTouchAreasForObjectsAndEnemies) {
    std::map<std::string, int> loads;
    std::map<std::string, std::array<int32_t, 4>> areas;
    // Starting from the current services keeps getText and myTown in place while two callbacks are
    // added. Those capture local maps by reference and store_ outlives them, so loading must not
    // be triggered after the test body ends.
    DataManagerServices services = store_.Services();
    services.loadSpriteXml = [&](const std::string& file, const std::string& key) {
        // The count goes up on each request, while the file name is checked just on the first one
        // for a key.
        if (loads[key]++ == 0) {
            EXPECT_EQ(file, key + "_Export.xml");
        }
    };
    services.setTouchArea = [&](const std::string& key, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
        areas[key] = {x1, y1, x2, y2};
        return true;
    };
    store_.SetServices(services);
    // The villager gets an area on purpose. It is missing from the expected areas below, because
    // sprites of NPCs are loaded without having theirs set.
    store_.spriteTouchAreas["npc_villager"] = {1, 1, 1, 1};
    store_.LoadSpriteDescriptions();
    // The exact number of requests is pinned, repeats included: monster_slime is asked for three
    // times and gold_mine twice.
    EXPECT_EQ(loads, (std::map<std::string, int>{{"lair_01", 1},
                                                 {"gold_mine", 2},
                                                 {"research_lab", 1},
                                                 {"money_tree", 1},
                                                 {"tournament_arena", 1},
                                                 {"monster_slime", 3},
                                                 {"monster_goblin", 2},
                                                 {"monster_golem", 2},
                                                 {"npc_villager", 1},
                                                 {"npc_merchant", 1}}));
    EXPECT_EQ(areas, (std::map<std::string, std::array<int32_t, 4>>{{"lair_01", {-40, -60, 40, 10}},
                                                                    {"monster_slime", {-30, -40, 30, 0}}}));
}

}  // namespace
