#include "App/UserSettingsStore.h"
#include "Data/DataManager.h"
#include "Data/OBJECT_KIND.h"
#include "State/GameStateManager.h"
#include "State/ResearchTrailTable.h"
#include "State/SharedReplyParts.h"
#include "State/TownObject.h"
#include "StateTestSupport.h"

namespace {

using TownListsTest = StateTest;

TEST_F(TownListsTest, DragonBallsFollowKeyTextOrder) {
    TownObject town;
    town.LoadDragonBalls(*Json(R"({"DRAGON_BALL":{"12":3,"105":1}})"), true);
    EXPECT_EQ(town.dragonBallIdList, (std::vector<int32_t>{105, 12}));
    EXPECT_EQ(town.dragonBalls.at(12)->count, 3);
}

TEST_F(TownListsTest, LairListSkipsNonObjectsAndAppendsWithoutClear) {
    TownObject town;
    const auto reply =
        Json(R"({"LAIR_LIST":[{"LAIR_NO":1,"COMPLETE_TIME":3000000,"COSTUME02":4},7,{"LAIR_NO":2}]})");
    town.LoadLairList(*reply, true);
    EXPECT_EQ(town.lairCount, 3);
    EXPECT_EQ(town.lairs.size(), 2u);
    EXPECT_EQ(town.lairs.at(1).completeTimeMs, 3000000000LL);
    EXPECT_EQ(town.lairs.at(1).costume[1], 4);
    town.LoadLairList(*reply, false);
    EXPECT_EQ(town.lairNoList, (std::vector<int32_t>{1, 2})) << "the rows merge into the kept ones";
    EXPECT_EQ(town.lairs.size(), 2u);
    EXPECT_EQ(town.lairCount, 3) << "lairs held already are not counted again";
    town.LoadLairList(*Json(R"({"LAIR_LIST":[{"LAIR_NO":9}]})"), false);
    EXPECT_EQ(town.lairCount, 4) << "an added lair joins the lairs held";
    EXPECT_EQ(town.lairNoList, (std::vector<int32_t>{1, 2, 9}));
}

// A list naming one lair three times (an event reward's) gave the hatchery three pages of it and
// counted it three times: a lair is listed and counted once, whether the list replaces or adds.
TEST_F(TownListsTest, ALairNamedTwiceIsListedAndCountedOnce) {
    const auto thrice = Json(R"({"LAIR_LIST":[{"LAIR_NO":1},{"LAIR_NO":1,"COSTUME02":5},{"LAIR_NO":1}]})");
    for (const bool clear : {true, false}) {
        SCOPED_TRACE(clear ? "replacing" : "adding");
        TownObject town;
        town.LoadLairList(*Json(R"({"LAIR_LIST":[{"LAIR_NO":4}]})"), true);
        town.LoadLairList(*thrice, clear);
        const std::vector<int32_t> listed = clear ? std::vector<int32_t>{1} : std::vector<int32_t>{4, 1};
        EXPECT_EQ(town.lairNoList, listed);
        EXPECT_EQ(town.lairCount, clear ? 1 : 2);
    }
}

TEST_F(TownListsTest, MatingRequestIsFiledUnderEachLair) {
    TownObject town;
    town.LoadMatingList(*Json(R"({"MATING_LIST":[{"REQUEST_NO":9,"LAIR_NO":5,"LAIR2_NO":6,"LAIR4_NO":8,
        "TO_ACCOUNT_NO":77,"TO_DRAGON_NO":4,"TO_DRAGON_INFO":{"NAME":"疾风","RACE":1,"LEVEL":2},
        "MY_DRAGON_INFO":{"NAME":"Ash","LEVEL":5}},{"REQUEST_NO":10,"LAIR_NO":3,"TO_DRAGON_NO":4}],
        "TOWN":{"77":{"NickName":"Lee"}}})"),
                        true);
    ASSERT_EQ(town.matings.size(), 3u);
    const MatingData& first = town.matings.at(5);
    EXPECT_EQ(first.lairNos, (std::vector<int32_t>{5, 6}));
    EXPECT_EQ(town.matings.at(6).requestNo, 9);
    EXPECT_EQ(first.partnerNickname, "Lee");
    EXPECT_EQ(first.partnerDragonNo, 4);
    EXPECT_TRUE(first.partnerDragonHatchling);
    EXPECT_TRUE(first.ownDragonInfoPresent);
    EXPECT_FALSE(first.ownDragonHatchling);
    EXPECT_EQ(town.matings.at(3).partnerDragonNo, -1);
    EXPECT_EQ(town.matings.at(3).partnerDragonName, "");
}

TEST_F(TownListsTest, InventoryStopsAtTheFirstMissingElement) {
    TownObject town;
    town.LoadInventory(
        *Json(R"({"INVEN":[{"ID":30,"KIND":6,"COUNT":2},{"ID":10,"KIND":1,"COUNT":1},null,{"ID":40}]})"),
        true);
    EXPECT_EQ(town.itemIdList, (std::vector<int32_t>{30, 10}));
    EXPECT_TRUE(town.items.at(30)->isNew);
}

// A list sent as anything but an array (an object, a number, a text, null) is damaged: its reader
// returns at once, reads nothing and keeps what is held.
TEST_F(TownListsTest, ListsThatAreNoArraysReadNothing) {
    for (const char* value :
         {R"({"ID":5,"KIND":1,"COUNT":1,"COLLECTION_ITEM_ID":5,"CNT":1})", "7", R"("x")", "null"}) {
        SCOPED_TRACE(value);
        TownObject town;
        ASSERT_TRUE(town.LoadInventory(*Json(R"({"INVEN":[{"ID":9,"KIND":1,"COUNT":1}]})"), true));
        ASSERT_TRUE(
            town.LoadCollectionItems(*Json(R"({"COLLECTION_ITEMS":[{"COLLECTION_ITEM_ID":8,"CNT":2}]})")));
        ASSERT_TRUE(town.LoadLairList(*Json(R"({"LAIR_LIST":[{"LAIR_NO":4}]})"), true));
        EXPECT_FALSE(town.LoadInventory(*Json(std::string(R"({"INVEN":)") + value + "}"), true));
        EXPECT_FALSE(town.LoadCollectionItems(*Json(std::string(R"({"COLLECTION_ITEMS":)") + value + "}")));
        EXPECT_FALSE(town.LoadLairList(*Json(std::string(R"({"LAIR_LIST":)") + value + "}"), true));
        EXPECT_EQ(town.itemIdList, (std::vector<int32_t>{9}));
        EXPECT_EQ(town.collectionIdList, (std::vector<int32_t>{8}));
        EXPECT_EQ(town.lairNoList, (std::vector<int32_t>{4}));
    }
    // An absent list is an empty one.
    TownObject town;
    EXPECT_TRUE(town.LoadInventory(*Json(R"({"D":1})"), true));
    EXPECT_TRUE(town.LoadCollectionItems(*Json(R"({"D":1})")));
}

// Lists longer than any town holds are damaged: none of their rows is read, and what is held stays.
TEST_F(TownListsTest, ListsPastTheirBoundReadNothing) {
    auto rows = [](const char* first, int32_t count) {
        std::string list;
        for (int32_t i = 0; i < count; ++i)
            list += (i == 0 ? "" : ",") + std::string(first) + std::to_string(i + 1) + "}";
        return "[" + list + "]";
    };
    struct Case {
        const char* name;
        int32_t rows;
        bool read;
    };
    const Case cases[] = {
        {"at the bound", 1000, true}, {"one past", 1001, false}, {"twenty thousand", 20000, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TownObject town;
        town.LoadInventory(*Json(R"({"INVEN":[{"ID":5,"KIND":1,"COUNT":1}]})"), true);
        town.LoadLairList(*Json(R"({"LAIR_LIST":[{"LAIR_NO":5}]})"), true);
        EXPECT_EQ(town.LoadInventory(
                      *Json(R"({"INVEN":)" + rows(R"({"KIND":1,"COUNT":1,"ID":)", c.rows) + "}"), true),
                  c.read);
        EXPECT_EQ(town.items.size(), c.read ? static_cast<size_t>(c.rows) : 1u);
        EXPECT_EQ(town.LoadLairList(*Json(R"({"LAIR_LIST":)" + rows(R"({"LAIR_NO":)", c.rows) + "}"), true),
                  c.read);
        EXPECT_EQ(town.lairs.size(), c.read ? static_cast<size_t>(c.rows) : 1u);
        EXPECT_EQ(town.lairCount, c.read ? c.rows : 1);

        ResearchTrailTable::Get().forcedResearchTimes.clear();
        LoadForcedResearchTimes(*Json(R"({"FORCE_RESEARCH_TIMES":)" +
                                      rows(R"({"RESEARCH_TIME":60,"RESEARCH_ID":)", c.rows) + "}"));
        EXPECT_EQ(ResearchTrailTable::Get().forcedResearchTimes.size(),
                  c.read ? static_cast<size_t>(c.rows) : 0u);
    }
    ResearchTrailTable::Get().forcedResearchTimes.clear();
}

TEST_F(TownListsTest, MissingTournamentLeavesAnEmptyEntry) {
    TownObject town;
    town.LoadTournament(*Json(R"({"D":1})"));
    ASSERT_NE(town.tournament, nullptr);
    EXPECT_EQ(town.tournament->buildingNo, -1);
    EXPECT_EQ(town.GetTournamentState(), 0);
    town.LoadTournament(*Json(R"({"TOURNAMENT":{"FOBJECT_NO":8,"DRAGON_NO":3,"END_DATE":1700000100}})"));
    EXPECT_EQ(town.GetTournamentState(), 2);
}

class RewardsTest : public StateTest {
protected:
    void SetUp() override {
        StateTest::SetUp();
        Store().usableItems[50].effect_type_string = "open_treasure_box_by_key";
        Store().usableItems[51].effect_type_string = "speed_up";
        Store().fieldObjects[60].name = "Fountain";
        Store().dragonBalls[40].breath_costume_index = 3;
        Store().collectionItems[70];
        State().constants.MAX_ITEM_CNT_USABLE_ITEM_TREASURE = 5;
        State().constants.MAX_ITEM_CNT_USABLE_ITEM_NORMAL = 99;
        State().constants.MAX_ITEM_CNT_FIELD_OBJECT = 2;
        State().constants.MAX_ITEM_CNT_DRAGON_BALL = 1;
        State().constants.MAX_ITEM_CNT_COLLECTION = 3;
        town_ = &AddOwnTown();
    }
    TownObject* town_ = nullptr;
};

TEST_F(RewardsTest, ItemCapsFollowTheKindArgument) {
    for (int i = 0; i < 7; ++i) town_->AddInventoryItemData(50, OBJECT_KIND_USABLE_ITEM, 1);
    EXPECT_EQ(town_->items.at(50)->count, 5);
    for (int i = 0; i < 120; ++i) town_->AddInventoryItemData(51, OBJECT_KIND_USABLE_ITEM, 1);
    EXPECT_EQ(town_->items.at(51)->count, 99);
    // An id held as a usable item and added as a field object is capped as a field object.
    town_->AddInventoryItemData(51, OBJECT_KIND_FIELD_OBJECT, 1);
    EXPECT_EQ(town_->items.at(51)->count, 2);
    EXPECT_EQ(GetUserSetting("NewItemIcon"), "y");
}

TEST_F(RewardsTest, UsingTheLastItemRebuildsTheListInIdOrder) {
    town_->LoadInventory(*Json(R"({"INVEN":[{"ID":60,"KIND":1,"COUNT":1},{"ID":51,"KIND":6,"COUNT":2}]})"),
                         true);
    EXPECT_TRUE(town_->UseInventoryItemData(51));
    EXPECT_EQ(town_->items.at(51)->count, 1);
    EXPECT_TRUE(town_->UseInventoryItemData(60));
    EXPECT_EQ(town_->itemIdList, (std::vector<int32_t>{51}));
    EXPECT_FALSE(town_->UseInventoryItemData(60));
    EXPECT_FALSE(town_->UseInventoryItemData(999));
}

TEST_F(RewardsTest, RewardByKind) {
    EXPECT_TRUE(town_->ApplyRewardByKind(OBJECT_KIND_DRAGON_BALL, 40, 2, -1));
    EXPECT_EQ(town_->dragonBalls.at(40)->count, 1);
    EXPECT_TRUE(town_->ApplyRewardByKind(OBJECT_KIND_COLLECTION_ITEM, 70, 5, -1));
    EXPECT_EQ(town_->collectionItems.at(70)->count, 3);
    EXPECT_FALSE(town_->ApplyRewardByKind(2, 1, 1, -1));
    EXPECT_FALSE(town_->ApplyRewardByKind(98, 1, 1, -1));
    EXPECT_FALSE(town_->AddDragonBallData(41));  // no master row: nothing added, nothing entered
    EXPECT_EQ(Store().dragonBalls.count(41), 0u);
    EXPECT_TRUE(QueuedEvents().empty());
}

// An item no table names never joins the bag, whichever reward brings it, and the caller hears
// of the refusal (an invitation's popup then shows nothing).
TEST_F(RewardsTest, AnItemNoTableNamesIsRefused) {
    for (const int32_t kind : {OBJECT_KIND_FIELD_OBJECT, OBJECT_KIND_USABLE_ITEM, OBJECT_KIND_DRAGON_BALL,
                               OBJECT_KIND_COLLECTION_ITEM}) {
        SCOPED_TRACE(kind);
        EXPECT_FALSE(town_->ApplyRewardByKind(kind, -5, 1, -1));
        EXPECT_FALSE(town_->ApplyRewardByKind(kind, 424242, 1, -1));
    }
    EXPECT_TRUE(town_->items.empty());
    EXPECT_TRUE(town_->dragonBalls.empty());
    EXPECT_TRUE(town_->collectionItems.empty());
}

// A currency reward is held to the currencies that exist and to the room its purse has: an
// invitation showed 2147483647 gold as won, a blank box for a currency 99, and 999,999,999 gold
// beside a purse of 5,000. The purse takes the part it has room for, as the server books it, and
// the reward is shown with that part; the part past the cap is not given. A reward larger than a
// whole purse is a damaged reply and takes nothing. A reward takes nothing
// away: -500 gold was shown as won. Spending is shown through its own call. Energy is held to the
// town level's maximum, as the server books it ("+5" was shown at the level's cap).
TEST_F(RewardsTest, ACurrencyRewardIsHeldToThePurse) {
    Store().townLevels[1].max_energy = 30;
    Store().townLevels[2].max_energy = 35;
    Store().townLevels[3].max_energy = 40;
    town_->level = 2;
    town_->gold = 0;
    town_->cash = 0;
    town_->hearts = 0;
    town_->energy = 0;
    town_->nextEnergyTimeMs = -1;  // no point regenerates while the rows are judged
    struct Case {
        int32_t currency;
        int32_t count;
        int32_t taken;
    } cases[] = {
        {CURRENCY_GOLD, kMaxGold, kMaxGold},
        {CURRENCY_GOLD, kMaxGold + 1, 0},
        {CURRENCY_GOLD, 2147483647, 0},
        {CURRENCY_GOLD, -2147483647 - 1, 0},
        {CURRENCY_CASH, kMaxCash, kMaxCash},
        {CURRENCY_CASH, kMaxCash + 1, 0},
        {CURRENCY_HEART, kMaxHeart + 1, 0},
        {CURRENCY_ENERGY, 35, 35},
        {CURRENCY_ENERGY, 36, 0},
        {CURRENCY_GOLD, -20, 0},
        {CURRENCY_GOLD, -500, 0},
        {CURRENCY_GOLD, -999999999, 0},
        {CURRENCY_ENERGY, -1, 0},
        {7, 100, 0},
        {99, 7, 0},
        {-1, 1, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(town_->ApplyRewardByKind(OBJECT_KIND_CURRENCY, c.currency, c.count, -1), c.taken)
            << c.currency << " x " << c.count;
    }
    // The room left beside what the purse holds: the part that fits, down to none at the cap.
    const struct {
        int32_t currency;
        int32_t held;
        int32_t count;
        int32_t taken;
    } beside[] = {
        {CURRENCY_GOLD, 5000, kMaxGold, kMaxGold - 5000},
        {CURRENCY_GOLD, 5000, kMaxGold - 5000, kMaxGold - 5000},
        {CURRENCY_GOLD, 5000, kMaxGold - 5001, kMaxGold - 5001},
        {CURRENCY_CASH, kMaxCash - 4, 10, 4},
        {CURRENCY_CASH, kMaxCash, 10, 0},
        {CURRENCY_HEART, kMaxHeart - 1, 2, 1},
        {CURRENCY_ENERGY, 30, 5, 5},
        {CURRENCY_ENERGY, 30, 6, 5},
        {CURRENCY_ENERGY, 35, 1, 0},
        {CURRENCY_ENERGY, 1000, 1, 0},  // past the cap after a pack
    };
    for (const auto& b : beside) {
        town_->gold = b.currency == CURRENCY_GOLD ? b.held : 0;
        town_->cash = b.currency == CURRENCY_CASH ? b.held : 0;
        town_->hearts = b.currency == CURRENCY_HEART ? b.held : 0;
        town_->energy = b.currency == CURRENCY_ENERGY ? b.held : 0;
        EXPECT_EQ(town_->ApplyRewardByKind(OBJECT_KIND_CURRENCY, b.currency, b.count, -1), b.taken)
            << b.count << " of currency " << b.currency << " beside " << b.held;
    }
    EXPECT_TRUE(QueuedEvents().empty()) << "a reward floats nothing of its own";
    EXPECT_TRUE(town_->ApplyCurrencySpent(CURRENCY_GOLD, 20, -1));
    EXPECT_EQ(QueuedEvents(), (std::vector<std::string>{"reward;5;0;-20;-1"})) << "spending still shows";
}

// One rule holds a currency count to its purse's cap, for a reward as for a tap's yield, as the
// server books it: the part that fits beside what the purse holds, and none at the cap. (A reward
// larger than a whole purse is refused before, as a damaged reply.)
TEST(PurseCap, ACountIsTakenUpToTheRoomBesideWhatThePurseHolds) {
    // Each row: what is asked, what the purse holds, and what it takes under a cap of 1,000.
    const struct {
        const char* label;
        int64_t count;
        int64_t held;
        int32_t taken;
    } cases[] = {
        {"a count below the room", 100, 800, 100},
        {"a count equal to the room", 200, 800, 200},
        {"a count above the room", 300, 800, 200},
        {"a count above the whole cap", 1001, 0, 1000},
        {"the whole cap into an empty purse", 1000, 0, 1000},
        {"a purse at its cap, room 0", 1, 1000, 0},
        {"a purse past its cap", 1, 1050, 0},
        {"a purse holding less than nothing", 1000, -5, 1000},
        {"a count of 0", 0, 0, 0},
        {"a negative count", -20, 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TownObject::CountWithinCap(c.count, c.held, 1000), c.taken) << c.label;
}

// A reward is shown with the count the town took: 100 or 9999 packs were shown while the bag kept
// 99, 2147483647 town XP was shown and taken, and 0 gold floated as "+0". What an offer names
// (RewardCountToTake) is what the reward then takes, and asking changes nothing.
TEST_F(RewardsTest, ARewardTakesWhatTheTownKeeps) {
    Store().townLevels[1].required_xp = 100;
    Store().townLevels[2].required_xp = 250;
    Store().dragonLevels[1].required_xp = 10;
    struct Case {
        const char* label;
        int32_t kind;
        int32_t id;
        int32_t count;
        int32_t held;  // of the item before, in the bag (or the ball and collection lists)
        int32_t taken;
    } cases[] = {
        {"100 packs into an empty bag", OBJECT_KIND_USABLE_ITEM, 51, 100, 0, 99},
        {"5 packs beside 97", OBJECT_KIND_USABLE_ITEM, 51, 5, 97, 2},
        {"5 packs beside 99", OBJECT_KIND_USABLE_ITEM, 51, 5, 99, 0},
        {"a pack beside more than the cap", OBJECT_KIND_USABLE_ITEM, 51, 1, 120, 0},
        {"9999 boxes held to the box cap", OBJECT_KIND_USABLE_ITEM, 50, 9999, 0, 5},
        {"10000 packs", OBJECT_KIND_USABLE_ITEM, 51, 10000, 0, 0},
        {"0 packs", OBJECT_KIND_USABLE_ITEM, 51, 0, 0, 0},
        {"3 fountains", OBJECT_KIND_FIELD_OBJECT, 60, 3, 0, 2},
        {"3 fountains as an NPC's", OBJECT_KIND_NPC, 60, 3, 0, 2},
        {"an NPC no table names", OBJECT_KIND_NPC, 424242, 1, 0, 0},
        {"2 balls", OBJECT_KIND_DRAGON_BALL, 40, 2, 0, 1},
        {"5 collection items", OBJECT_KIND_COLLECTION_ITEM, 70, 5, 0, 3},
        {"0 gold", OBJECT_KIND_CURRENCY, CURRENCY_GOLD, 0, 0, 0},
        {"1000 gold", OBJECT_KIND_CURRENCY, CURRENCY_GOLD, 1000, 0, 1000},
        {"town XP up to the table's whole", OBJECT_KIND_TOWN_XP, -1, 350, 0, 350},
        {"town XP past it", OBJECT_KIND_TOWN_XP, -1, 351, 0, 0},
        {"2147483647 town XP", OBJECT_KIND_TOWN_XP, -1, 2147483647, 0, 0},
        {"0 town XP", OBJECT_KIND_TOWN_XP, -1, 0, 0, 0},
        {"dragon XP up to the table's whole", OBJECT_KIND_DRAGON_XP, -1, 10, 0, 10},
        {"dragon XP past it", OBJECT_KIND_DRAGON_XP, -1, 11, 0, 0},
        {"a dragon", OBJECT_KIND_DRAGON, 0, 1, 0, 1},
        {"10000 dragons", OBJECT_KIND_DRAGON, 0, 10000, 0, 0},
        {"kind 98", OBJECT_KIND_NO_REWARD, 1, 1, 0, 0},
    };
    const auto held = [this](int32_t kind, int32_t id) -> int32_t {
        if (kind == OBJECT_KIND_DRAGON_BALL)
            return town_->dragonBalls.contains(id) ? town_->dragonBalls.at(id)->count : 0;
        if (kind == OBJECT_KIND_COLLECTION_ITEM)
            return town_->collectionItems.contains(id) ? town_->collectionItems.at(id)->count : 0;
        return town_->items.contains(id) ? town_->items.at(id)->count : 0;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        town_->items.clear();
        town_->dragonBalls.clear();
        town_->collectionItems.clear();
        if (c.held > 0)
            town_->items[c.id] = std::make_unique<InventoryItem>(InventoryItem{c.id, c.kind, c.held, false});
        EXPECT_EQ(town_->RewardCountToTake(c.kind, c.id, c.count), c.taken) << "offered";
        EXPECT_EQ(held(c.kind, c.id), c.held) << "an offer takes nothing";
        int32_t shown = 0;
        EXPECT_EQ(town_->TakeReward(c.kind, c.id, c.count, -1, [&shown](int32_t taken) { shown = taken; }),
                  c.taken > 0);
        EXPECT_EQ(shown, c.taken);
        const bool item = c.kind != OBJECT_KIND_CURRENCY && c.kind != OBJECT_KIND_TOWN_XP &&
                          c.kind != OBJECT_KIND_DRAGON_XP && c.kind != OBJECT_KIND_DRAGON;
        if (item) {
            EXPECT_EQ(held(c.kind, c.id), c.held + c.taken) << "kept";
        }
        if (c.kind == OBJECT_KIND_NPC && c.taken > 0) {
            EXPECT_EQ(town_->items.at(c.id)->kind, OBJECT_KIND_NPC);
        }
    }
    // Without the level tables no XP can be judged: none is taken.
    Store().townLevels.clear();
    EXPECT_EQ(town_->RewardCountToTake(OBJECT_KIND_TOWN_XP, -1, 1), 0);
}

TEST_F(RewardsTest, HugeRepeatCountIsRefused) {
    EXPECT_FALSE(town_->ApplyRewardByKind(OBJECT_KIND_USABLE_ITEM, 51, 2000000000, -1));
    EXPECT_TRUE(town_->items.empty());
}

TEST_F(RewardsTest, OnlySpentAmountsAreShown) {
    EXPECT_TRUE(town_->ApplyCurrencyReward(CURRENCY_GOLD, 50, 3));
    EXPECT_TRUE(town_->ApplyCurrencyReward(CURRENCY_CASH, -20, -1));
    EXPECT_TRUE(town_->ApplyCurrencySpent(CURRENCY_HEART, 5, 2));
    EXPECT_FALSE(town_->ApplyCurrencyReward(4, -1, -1));
    EXPECT_FALSE(town_->ApplyCurrencyReward(-1, -1, -1));
    EXPECT_EQ(QueuedEvents(), (std::vector<std::string>{"reward;5;1;-20;-1", "reward;5;3;-5;2"}));
}

}  // namespace
