// Each reader against a small damaged or unusual table file from tests/fixtures/data/nasty/.
#include <gtest/gtest.h>

#include <filesystem>
#include <span>

#include "App/ResourceFolders.h"
#include "Data/DataManager.h"
#include "support/TempFolders.h"

namespace {

// A new fixture object is built for each test, so neither the loaded tables nor the copied files
// carry over from one test to the next.
class ReaderEdgeTest : public ::testing::Test {
protected:
    // Puts the nasty copies of the named tables into the (otherwise empty) bundle.
    void UseFixtures(std::initializer_list<const char*> names) {
        for (const char* name : names) {
            // This form of copy_file throws when the source is missing or the target already
            // exists, so a misspelt fixture name fails the test at once, and a table may be named
            // only once per test.
            std::filesystem::copy_file(FixturePath(std::string("data/nasty/") + name),
                                       folders_.Bundle() + "/" + name);
        }
    }

    TempFolders folders_;
    DataManager store_;
};

TEST_F(ReaderEdgeTest, RowsStartFreshInsteadOfKeepingThePreviousRowsValues) {
    UseFixtures({"master_field_object.csv"});
    store_.LoadFieldObject();
    // An assertion that stops the test, because the lookups by key below rely on these three rows
    // being there.
    ASSERT_EQ(store_.fieldObjects.size(), 3u) << "key 0 and a key written as text are dropped";
    const FieldObjectMasterRecord& first = store_.fieldObjects.at(1);
    EXPECT_EQ(first.costume[0], 3);
    EXPECT_EQ(first.costume[10], 4) << "a quoted list is unquoted before it is read";
    EXPECT_FALSE(first.is_unique) << "flags here are numbers";
    EXPECT_TRUE(first.is_limit_building);
    // Key 1 has a costume and the building limit set, so values carried over from such a row would
    // show in these empty fields.
    const FieldObjectMasterRecord& second = store_.fieldObjects.at(2);
    EXPECT_EQ(second.sprite, "");
    EXPECT_FALSE(second.is_limit_building);
    EXPECT_EQ(second.costume, CostumeSlots{});
    // Key 3 comes twice, each time after a dropped row full of values: the later row wins whole,
    // and neither the dropped rows nor the earlier row leave anything in it.
    const FieldObjectMasterRecord& third = store_.fieldObjects.at(3);
    EXPECT_EQ(third.name, "third again");
    EXPECT_EQ(third.id, 3);
    EXPECT_EQ(third.sprite, "");
    EXPECT_FALSE(third.is_unique);
    EXPECT_FALSE(third.is_limit_building);
    EXPECT_EQ(third.costume, CostumeSlots{});
}

TEST_F(ReaderEdgeTest, TownLevelsDropUnsetKeysAndTrackTheHighest) {
    UseFixtures({"master_town_level.csv"});
    store_.LoadTownLevel();
    // The highest level is 9 with only two rows held, so the number of rows must not be used as
    // the highest level.
    EXPECT_EQ(store_.townLevels.size(), 2u);
    EXPECT_EQ(store_.maxTownLevel, 9) << "the last row needs no line end; levels need not be contiguous";
}

TEST_F(ReaderEdgeTest, ShopDragonsFlagsAndScale) {
    UseFixtures({"master_shop.csv", "master_shop_required_costume.csv"});
    store_.LoadShop();
    store_.LoadShopRequiredCostume();
    struct Case {
        int32_t id;
        int32_t level;
        bool hatchling;
        bool direct;
        bool visible;
        int32_t scale;
    };
    // Offer 4 is the one with its own scale, 250; the other three must come out at 100. The id is
    // streamed into each expectation below, so a failure names its offer.
    const Case cases[] = {{1, 3, false, true, false, 100},
                          {2, 1, true, true, true, 100},
                          {3, 1, true, false, false, 100},
                          {4, 4, false, false, false, 250}};
    for (const Case& c : cases) {
        const ShopMasterRecord& offer = store_.shopItems.at(c.id);
        EXPECT_EQ(offer.dragon.level, c.level) << c.id;
        EXPECT_EQ(offer.dragon.hatchling, c.hatchling) << c.id;
        EXPECT_EQ(offer.is_direct_use, c.direct) << c.id;
        EXPECT_EQ(offer.visible, c.visible) << c.id;
        EXPECT_EQ(offer.scale, c.scale) << c.id;
    }
    EXPECT_EQ(store_.shopItems.at(1).dragon.costume, (CostumeSlots{1, 2, 3}));
    // The buffs are a set, so neither their order in the file nor a repeated number can be seen in
    // the result.
    EXPECT_EQ(store_.shopItems.at(1).mating_buff, (std::set<int32_t>{0, 3}));
    EXPECT_EQ(store_.shopItems.at(2).mating_buff.size(), 10u);
    // Ten pieces fill the first ten slots and the last two stay 0.
    EXPECT_EQ(store_.shopItems.at(4).dragon.costume, (CostumeSlots{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0, 0}));
    EXPECT_EQ(store_.shopItems.at(5).dragon.level, 0) << "only dragon offers decode their stats";
    // The raw text is kept even for an offer that is not a dragon, so a filled stats field does
    // not mean that the dragon beside it was decoded.
    EXPECT_EQ(store_.shopItems.at(5).stats, "2|1|0|1,2,3");
    // Locks: the union of both rows on slot 2; a costume column the header lacks stays empty;
    // a lock for an offer the catalogue lacks adds a default offer.
    EXPECT_EQ(store_.shopItems.at(1).required_costumes,
              (std::map<int32_t, std::set<int32_t>>{{2, {2, 4, 6}}}));
    EXPECT_EQ(store_.shopItems.at(9).required_costumes, (std::map<int32_t, std::set<int32_t>>{{0, {5}}}));
    // Offer 9 exists only through its lock, yet it has the scale 100 rather than 0, so offers
    // created this way start from usable defaults.
    EXPECT_EQ(store_.shopItems.at(9).scale, 100);
}

TEST_F(ReaderEdgeTest, EnemiesAndMedalBlocks) {
    UseFixtures({"mission_battle_enemy_client.csv", "mission_battle_medal_reward.csv"});
    // The enemies are loaded first, because the medal blocks are matched to the enemies the store
    // already holds.
    store_.LoadMissionBattleEnemy();
    store_.LoadMissionBattleEnemyMedal();
    // The id list keeps the file's order and its repeats, while the map holds one record per id
    // with the later row's values. Four listed ids therefore stand for three enemies, and the
    // list's length must not be taken as the number of records.
    EXPECT_EQ(store_.battleEnemyIds, (std::vector<int32_t>{10, 30, 20, 10}));
    EXPECT_EQ(store_.battleEnemies.at(10).name, "ten again");
    EXPECT_FALSE(store_.battleEnemies.at(10).hatchling);
    EXPECT_EQ(store_.battleEnemies.at(10).costume, (CostumeSlots{5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 0}));
    // Eleven pieces are read here, and the twelfth slot stays 0.
    EXPECT_EQ(store_.battleEnemies.at(20).costume, (CostumeSlots{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0}));
    EXPECT_TRUE(store_.battleEnemies.at(20).hatchling);
    // Three enemies, so three blocks; the third block has one line and two missing ones.
    ASSERT_EQ(store_.battleMedalRewards.size(), 2u);
    const MissionBattleMedalRewardMasterRecord& ten = store_.battleMedalRewards.at(10);
    EXPECT_EQ(ten.win_cnt[0], 10);
    EXPECT_EQ(ten.rewards[2].ref_id, 1);
    EXPECT_EQ(ten.rewards[2].object_kind, 5);
    EXPECT_EQ(ten.rewards[2].count, 2);
    const MedalReward& lowerCase = store_.battleMedalRewards.at(20).rewards[0];
    // The record stays although this reward could not be read, so code using a reward has to look
    // for -1 and cannot rely on the record being absent.
    EXPECT_EQ(lowerCase.ref_id, -1);
    EXPECT_EQ(lowerCase.object_kind, -1);
}

TEST_F(ReaderEdgeTest, UsablePackagesComeFromTheRawLine) {
    UseFixtures({"master_usable_item.csv"});
    store_.LoadUsableItem();
    // Turns an item's package into tuples of kind, reference and count, so that whole lists can be
    // compared, including their order and length. An item that was not loaded makes the lookup
    // throw, so an empty list below means an item that is present with nothing in its package.
    auto entries = [this](int32_t id) {
        std::vector<std::tuple<int32_t, int32_t, int32_t>> list;
        for (const PackageEntry& e : store_.usableItems.at(id).package_list)
            list.emplace_back(e.object_kind, e.ref_id, e.count);
        return list;
    };
    using List = std::vector<std::tuple<int32_t, int32_t, int32_t>>;
    EXPECT_EQ(entries(1), (List{{1, 100, 2}, {6, 12, 3}}));
    EXPECT_EQ(entries(2), (List{{1, 0, 4}})) << "only the key's first character is the kind";
    EXPECT_EQ(entries(3), List{});
    EXPECT_EQ(entries(4), List{});
    EXPECT_EQ(entries(5), (List{{5, 2, 30}}));
    // An entry with the count 0 is kept in the list, so code that walks a package must be ready
    // for it.
    EXPECT_EQ(entries(6), (List{{5, 2, 0}}));
    EXPECT_EQ(entries(7), List{});
}

TEST_F(ReaderEdgeTest, KeyMinusOneTablesAndTheCopiedKeyField) {
    UseFixtures({"master_billing_item.csv", "master_event_billing_item.csv",
                 "master_dragon_parts_spread_grade_rate.csv", "master_partsgrade_client.csv"});
    store_.LoadBillingItem();
    store_.LoadEventBillingItem();
    store_.LoadDragonPartsSpreadGradeRate();
    store_.LoadPartsGrade();
    // "shop_id" stands at position 2 here; "aos_item_id", the first name the header lacks, counts
    // as position 0 and takes the unknown first column.
    ASSERT_EQ(store_.billingItems.size(), 2u);
    EXPECT_EQ(store_.billingItems.at(0).ios_item_id, "p.zero");
    EXPECT_EQ(store_.billingItems.at(0).aos_item_id, "first");
    EXPECT_EQ(store_.billingItems.at(0).gift_name, "");
    EXPECT_EQ(store_.FindBillingItemByProductId("p.four").shop_id, 4);
    // With the key at position 0, a name the header lacks receives a copy of the key's field.
    EXPECT_EQ(store_.eventBillingItems.at(3).aos_item_id, "3");
    EXPECT_EQ(store_.eventBillingItems.at(3).ios_item_id, "p.three");
    // Key 0 is a real row in this table, whereas the field objects drop it; here -1 is the key
    // that is left out. Treating 0 as unset in this reader would lose a row.
    EXPECT_EQ(store_.partsSpreadGradeRates.count(0), 1u);
    EXPECT_EQ(store_.partsSpreadGradeRates.count(-1), 0u);
    EXPECT_EQ(store_.partsSpreadGradeRates.size(), 4u);
    EXPECT_EQ(store_.partsGrades.count(10), 1u);
    EXPECT_EQ(store_.partsGrades.count(0), 1u) << "a slot field starting with a letter reads slot 0";
}

TEST_F(ReaderEdgeTest, LockedLandObjectsSkipCommentsAndOutOfLandCells) {
    UseFixtures({"master_tile_group_fobject.csv"});
    store_.LoadTileGroupFObject();
    // Only the object ids are gathered, in the container's own order. The comparison therefore
    // fixes which rows survive and how they follow each other, but not which land each one is
    // filed under.
    std::vector<int32_t> objects;
    for (const auto& [land, object] : store_.tileGroupFObjects) objects.push_back(object.fobject_id);
    EXPECT_EQ(objects, (std::vector<int32_t>{5, 7, 9}));
}

TEST_F(ReaderEdgeTest, MuseumCellsChaptersAndRewards) {
    UseFixtures({"museum_chapter_info.csv", "museum_chapter_reward.csv", "museum.csv"});
    // No call names the chapter reward table, yet chapter 1 ends up with two rewards: the table is
    // read along with these loads, so its file has to be in the bundle before them.
    store_.LoadMuseumChapterInfo();
    store_.LoadMuseum();
    ASSERT_EQ(store_.museumChapters.size(), 1u) << "file rows of event chapters are dropped";
    EXPECT_EQ(store_.museumChapters.at(1).event_start_date, 0);
    EXPECT_EQ(store_.museumChapters.at(1).rewards.size(), 2u);
    EXPECT_EQ(store_.GetFirstUnclaimedChapterClearCount(1), 0);
    EXPECT_EQ(store_.museums.size(), 2u);
    const MuseumMasterRecord& one = store_.museums.at(1);
    // Slot 0 accepts either 12 or 15, and the look shown for it below is 12, the first of the two.
    // Slot 2 has no requirement, so it has no entry here at all.
    EXPECT_EQ(one.costume_requirements, (std::map<int32_t, std::vector<int32_t>>{{0, {12, 15}}}));
    EXPECT_EQ(one.display_costume[0], 12);
    EXPECT_EQ(one.display_costume[2], 16) << "a free part keeps its default look";
}

TEST_F(ReaderEdgeTest, QuestFieldsAndMergedClientTexts) {
    UseFixtures({"master_quest.csv", "master_quest_client.csv"});
    // The quest table goes first and the client file is then merged into the same map, which is
    // why one record can hold rewards from the first and texts from the second.
    store_.LoadQuest();
    store_.LoadQuestClient();
    const QuestMasterRecord& one = store_.quests.at(1);
    EXPECT_EQ(one.quest_title, "title") << "titles come only from the client file";
    EXPECT_EQ(one.quest_desc, "line\nbreak");
    // The list is kept as text, and the single id beside it is the first number of that list:
    // "3001,3002" gives 3001.
    EXPECT_EQ(one.reward_fobject_id, 3001);
    EXPECT_EQ(one.reward_fobject_id_list, "3001,3002");
    EXPECT_EQ(one.reward_collection_item_id, 12);
    const std::tuple<int32_t, bool, int32_t> cases[] = {
        {1, true, 99999}, {2, true, 99999}, {3, false, 99999}, {4, false, 8}};
    // Quest 4 is the one with an upper level of its own, 8; the other three must end at 99999, so
    // that a comparison with the town's level does not shut them out.
    for (const auto& [id, unlock, levelMax] : cases) {
        EXPECT_EQ(store_.quests.at(id).is_unlock, unlock) << id;
        EXPECT_EQ(store_.quests.at(id).require_town_level_max, levelMax) << id;
    }
    // A client row can create a quest by itself. Its ball reward must then be -1 rather than 0,
    // the value that a plainly zeroed record would have.
    EXPECT_EQ(store_.quests.at(77).quest_title, "only client");
    EXPECT_EQ(store_.quests.at(77).reward_dragon_ball_id, -1);
}

TEST_F(ReaderEdgeTest, TreasureBoxContents) {
    UseFixtures({"master_treasure_box_reward_group_client.csv"});
    store_.LoadTreasureBoxRewardGroup();
    // Stops the test here if the group is short, since indexing the list past its end would be
    // undefined.
    ASSERT_EQ(store_.treasureBoxRewardGroups.at(1).size(), 2u);
    EXPECT_EQ(store_.treasureBoxRewardGroups.at(1)[0].kind, 5);
    const TreasureBoxRewardGroupMasterRecord& small = store_.treasureBoxRewardGroups.at(2)[0];
    EXPECT_EQ(small.dragon_name, "d");
    EXPECT_TRUE(small.dragon.hatchling);
    // Ten slots are filled and the last two stay 0, the same shape as the ten-piece dragon offer
    // in the shop test.
    EXPECT_EQ(small.dragon.costume, (CostumeSlots{4, 5, 6, 6, 6, 6, 6, 6, 6, 6, 0, 0}));
    EXPECT_FALSE(store_.treasureBoxRewardGroups.at(1)[1].dragon.hatchling);
    // Group 0 is a real group, while rows under -1 are dropped.
    EXPECT_EQ(store_.treasureBoxRewardGroups.at(0)[0].kind, 3);
    EXPECT_FALSE(store_.treasureBoxRewardGroups.contains(-1));
}

TEST_F(ReaderEdgeTest, SmallTablesOfSocialAndSlotData) {
    UseFixtures({"master_constants_client.csv", "master_npc_template.csv", "master_lair_expand.csv",
                 "master_dragon_gold_slot_price.csv", "master_arbeit.csv", "master_kakao_present.csv",
                 "invite_messages.csv"});
    store_.LoadConstants();
    store_.LoadNpcTemplate();
    store_.LoadLairExpand();
    store_.LoadDragonGoldSlotPrice();
    store_.LoadArbeit();
    store_.LoadKakaoPresent();
    store_.LoadInviteMessages();
    EXPECT_EQ(store_.constants, (std::map<std::string, int32_t, std::less<>>{{"A", 13}, {"B", 0}}));
    // The distance is 5, but with no speed to divide by the time must come out as 0.
    EXPECT_EQ(store_.npcTemplates.at(1).WalkTimeMs(5), 0) << "speed 0 walks at once";
    EXPECT_EQ(store_.npcTemplates.at(2).WalkTimeMs(4), 1000);
    EXPECT_EQ(store_.npcTemplates.at(2).costume[11], 12) << "pieces past the twelfth are ignored";
    EXPECT_EQ(store_.lairExpands.size(), 1u);
    // Slot 0 is a valid key in this table, so its price must not be dropped as an unset row.
    EXPECT_EQ(store_.dragonGoldSlotPrices, (std::map<int32_t, int32_t>{{0, 500}, {1, 200}}));
    EXPECT_EQ(store_.arbeits.at(5).clear_cooltime, 7200);
    EXPECT_EQ(store_.arbeits.at(5).reward_from_gold, 7) << "end-trim drops the last character, not the quote";
    // One table and one load call fill both maps, each with its own row.
    EXPECT_EQ(store_.kakaoReceiverPresents.size(), 1u);
    EXPECT_EQ(store_.kakaoSenderPresents.size(), 1u);
    // The line break inside the second message belongs to its text and does not start a third
    // message.
    EXPECT_EQ(store_.inviteMessages, (std::vector<std::string>{"first line", "second\nline"}));
}

}  // namespace

namespace {

using ReloadCase = std::pair<const char*, std::string>;

// For every case: a store that loaded `earlier` (and got `earlierRows` rows) and then the case's
// text must hold what a store that loaded only the case's text holds.
template <class Load, class Describe>
void ExpectReloadsGiveFreshLoads(const std::string& path, const std::string& earlier, size_t earlierRows,
                                 std::span<const ReloadCase> cases, Load load, Describe describe) {
    // Both stores read the same path, so the file is rewritten before each load: the case's text
    // for the fresh store, then the earlier text and the case's text again for the reloaded one.
    // Each case starts with two new stores and cannot be affected by the case before it.
    for (const auto& [label, later] : cases) {
        TempFolders::Write(path, later);
        DataManager fresh;
        load(fresh);
        TempFolders::Write(path, earlier);
        DataManager reloaded;
        // Checks that the earlier text really filled the store; otherwise the reload would itself
        // be a first load and the comparison would prove nothing. A failure here returns from this
        // helper and skips the remaining cases, but the calling test goes on.
        ASSERT_EQ(load(reloaded), earlierRows);
        TempFolders::Write(path, later);
        load(reloaded);
        // Only what describe returns is compared, so a field added to a record is covered only
        // once describe includes it.
        EXPECT_EQ(describe(reloaded), describe(fresh)) << label;
    }
}

// The expansion steps as "step:plus_num,currency_type,currency_amount" lines.
std::string DescribeLairExpands(const DataManager& store) {
    std::string text;
    for (const auto& [key, rec] : store.lairExpands) {
        // The map key and the record's own step are both written, so a row filed under the wrong
        // key shows up. The first earlier row of the test below gives "1:1,11,1,100".
        text += std::to_string(key) + ":" + std::to_string(rec.step) + "," + std::to_string(rec.plus_num) +
                "," + std::to_string(rec.currency_type) + "," + std::to_string(rec.currency_amount) + "\n";
    }
    return text;
}

TEST_F(ReaderEdgeTest, ReloadGivesWhatAFreshLoadGives) {
    // A reload builds each row over the earlier row of the same place while the keys match; every
    // way the keys can stop matching must still leave exactly what a fresh load of the file leaves.
    const std::string header = "step;plus_num;currency_type;currency_amount\n";
    // The tens digit of plus_num differs between this text and each changed case, so a failure
    // shows which load a value came from: 14 can only be left over from here. Step 4 is missing
    // from several cases and must then vanish from the store.
    const std::string earlier = header + "1;11;1;100\n2;12;1;200\n3;13;2;300\n4;14;2;400\n";
    const ReloadCase cases[] = {
        {"the same rows", earlier},
        {"a dropped row, a repeated key, a new key, a key out of order",
         header + "1;21;3;1\n2;22;3;2\n0;99;9;9\n2;23;3;3\n5;25;3;5\n3;24;3;4\n"},
        {"fewer rows", header + "1;31;4;1\n2;32;4;2\n"},
        {"more rows", header + "1;41;5;1\n2;42;5;2\n3;43;5;3\n4;44;5;4\n5;45;5;5\n6;46;5;6\n"},
        {"another first key", header + "3;51;6;3\n1;52;6;1\n"},
        {"a last row dropped", header + "1;61;7;1\n2;62;7;2\n-3;63;7;3\n"},
    };
    const std::string path = folders_.Bundle() + "/master_lair_expand.csv";
    ExpectReloadsGiveFreshLoads(
        path, earlier, 4, cases,
        [](DataManager& store) {
            store.LoadLairExpand();
            return store.lairExpands.size();
        },
        DescribeLairExpands);
    // The same store loads twice, first with the file and then without it, so there are four rows
    // that the second load has to clear away.
    TempFolders::Write(path, earlier);
    DataManager gone;
    gone.LoadLairExpand();
    std::filesystem::remove(path);
    gone.LoadLairExpand();
    EXPECT_TRUE(gone.lairExpands.empty()) << "a missing file leaves no earlier rows behind";
}

TEST_F(ReaderEdgeTest, ConstantsReloadGivesWhatAFreshLoadGives) {
    // Text keys are refilled in key order beside the earlier entries.
    const std::string earlier = "key;value\nB;2\nA;1\nC;3\n";
    // Keys sort as text, so "0" falls before "A", "BB" between "B" and "C", and "Z" after "C". New
    // entries thus land before, among and behind the earlier ones.
    const ReloadCase cases[] = {
        {"the same rows", earlier},
        {"a repeated key, a new key, a key gone, an empty key", "key;value\nB;20\nA;10\nD;40\n;7\nA;11\n"},
        {"keys before and after all earlier ones", "key;value\nZ;9\n0;8\nBB;6\n"},
        {"no rows", "key;value\n"},
    };
    const std::string path = folders_.Bundle() + "/master_constants_client.csv";
    ExpectReloadsGiveFreshLoads(
        path, earlier, 3, cases,
        [](DataManager& store) {
            store.LoadConstants();
            return store.constants.size();
        },
        [](const DataManager& store) { return store.constants; });
    using Constants = std::map<std::string, int32_t, std::less<>>;
    // The comparison above shows only that both ways agree; this fixes the values themselves. A
    // comes as 10 and then 11 and ends at 11, the row with an empty key is dropped, and C is not
    // in this text.
    TempFolders::Write(path, cases[1].second);
    DataManager store;
    store.LoadConstants();
    EXPECT_EQ(store.constants, (Constants{{"A", 11}, {"B", 20}, {"D", 40}}));
}

TEST_F(ReaderEdgeTest, LayerGroundSpritesAreRegisteredWhileReading) {
    UseFixtures({"master_field_object_layer.csv"});
    std::vector<std::pair<std::string, std::string>> loads;
    DataManagerServices services;
    // The callback records each request in a local list by reference, so this store must not load
    // sprites after the test body has ended.
    services.loadSpriteXml = [&loads](const std::string& file, const std::string& key) {
        loads.emplace_back(file, key);
    };
    // The services have to be set before the load, because the sprites are requested while the
    // rows are being read.
    store_.SetServices(services);
    store_.LoadFieldObjectLayer();
    using Loads = std::vector<std::pair<std::string, std::string>>;
    // Two equal requests are expected: the reader asks once per named row and leaves it to the
    // receiver to skip repeats. The file name is the key with "_Export.xml" added.
    EXPECT_EQ(loads, (Loads{{"land_a_Export.xml", "land_a"}, {"land_a_Export.xml", "land_a"}}))
        << "the registry skips a key it holds; an empty name asks for nothing";
    EXPECT_FALSE(store_.fieldObjectLayers.at(1).object_build_flag) << "flags here are numbers";
    EXPECT_TRUE(store_.fieldObjectLayers.at(3).object_build_flag);
}

}  // namespace
