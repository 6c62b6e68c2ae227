// The store loaded from the sample bundle, reloads from Caches and missing files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "App/ResourceFolders.h"
#include "Data/DataManager.h"
#include "Data/StoreDump.h"
#include "support/TempFolders.h"

namespace {

// Loads a complete store from different folders and checks what ends up in its tables. The sample
// bundle is compared with a stored text dump, both for a fresh load and for a reload over other
// rows. Further tests put patched copies into Caches, which take precedence over the bundle's, or
// use an empty bundle to see what remains without files. SetUp selects the sample bundle, and
// tests that need another one switch the folder before they load.
class SampleStoreTest : public ::testing::Test {
protected:
    void SetUp() override { ResourceFolders::Get().SetBundle(SourceAssetsFolder()); }

    TempFolders folders_;
};

TEST_F(SampleStoreTest, WholeStoreMatchesGoldenDump) {
    DataManager store;
    ASSERT_TRUE(store.Init());
    // The dump turns the store into one text, so a change in a dumped value shows up as a
    // difference from the golden file.
    const std::string dump = DumpStore(store);
    const std::string goldenPath = FixturePath("data/sample_store.golden.txt");
    // With the variable set, the file is rewritten and then compared with itself, so such a run
    // proves nothing about the store. The stream is a temporary that closes at the end of the
    // statement, which puts the text on disk before it is read back. Binary mode keeps line ends
    // the same on each platform.
    if (std::getenv("DT_UPDATE_GOLDEN")) std::ofstream(goldenPath, std::ios::binary) << dump;
    EXPECT_EQ(dump, ReadWholeFile(goldenPath))
        << "set DT_UPDATE_GOLDEN=1 to rewrite after a deliberate change";
}

TEST_F(SampleStoreTest, ReloadOverOtherRowsMatchesGoldenDump) {
    // A reload builds its rows in the nodes of the rows it replaces. First the damaged copies (the
    // level tables left out, as their highest level is never lowered), whose rows carry values the
    // sample's rows leave unset; then the sample, which must come out as if loaded fresh.
    ResourceFolders::Get().SetBundle(folders_.Bundle());
    for (const auto& entry : std::filesystem::directory_iterator(FixturePath("data/nasty"))) {
        const std::string name = entry.path().filename().string();
        if (name != "master_town_level.csv")
            std::filesystem::copy_file(entry.path(), folders_.Bundle() + "/" + name);
    }
    DataManager store;
    store.Init();
    // Without rows from the damaged copies the reload would have nothing to replace, and the
    // comparison below would pass without testing anything.
    ASSERT_FALSE(store.shopItems.empty());
    ResourceFolders::Get().SetBundle(SourceAssetsFolder());
    // The same store loads again here. A new one would have no old rows whose values could leak
    // into the sample's.
    store.LoadMasterData();
    EXPECT_EQ(DumpStore(store), ReadWholeFile(FixturePath("data/sample_store.golden.txt")));
}

TEST_F(SampleStoreTest, EveryTableOfTheSampleHasRows) {
    DataManager store;
    store.Init();
    // The list is kept by hand, so a new table is covered only once it is added here. A failure
    // reports the position in this list, counted from 0.
    const size_t sizes[] = {store.townLevels.size(),
                            store.dragonLevels.size(),
                            store.fieldObjects.size(),
                            store.fobjectUpgrades.size(),
                            store.fieldObjectLayers.size(),
                            store.harvests.size(),
                            store.shopItems.size(),
                            store.quests.size(),
                            store.questNpcs.size(),
                            store.arbeits.size(),
                            store.tileGroups.size(),
                            store.tileGroupFObjects.size(),
                            store.researches.size(),
                            store.npcTemplates.size(),
                            store.npcConditions.size(),
                            store.friendNpcs.size(),
                            store.spriteTouchAreas.size(),
                            store.collections.size(),
                            store.collectionItems.size(),
                            store.usableItems.size(),
                            store.battleEnemies.size(),
                            store.battleMedalRewards.size(),
                            store.battleStartItems.size(),
                            store.battleBreaths.size(),
                            store.dragonBalls.size(),
                            store.dragonGrades.size(),
                            store.partsGrades.size(),
                            store.dragonPartsGrades.size(),
                            store.billingItems.size(),
                            store.eventBillingItems.size(),
                            store.constants.size(),
                            store.inviteMessages.size(),
                            store.presentMessages.size(),
                            store.kakaoReceiverPresents.size(),
                            store.kakaoSenderPresents.size(),
                            store.dragonSlots.size(),
                            store.museumChapters.size(),
                            store.museums.size(),
                            store.dragonGoldSlotPrices.size(),
                            store.partsSpreadCosts.size(),
                            store.partsSpreadGradeRates.size(),
                            store.treasureBoxes.size(),
                            store.treasureBoxRewardGroups.size(),
                            store.lairExpands.size()};
    for (size_t i = 0; i < std::size(sizes); ++i) EXPECT_GT(sizes[i], 0u) << "table " << i;
    // These two lists sit inside records of another table. The size checks above would not notice
    // if they stayed empty.
    EXPECT_FALSE(store.museumChapters.at(1).rewards.empty());
    EXPECT_FALSE(store.shopItems.at(2001).required_costumes.empty());
    EXPECT_EQ(store.quests.at(4001).quest_title, "第一次收获");
    EXPECT_EQ(store.tileGroups.at(1).far_level, 1);
}

TEST_F(SampleStoreTest, ReloadFromCachesReplacesEveryRow) {
    DataManager store;
    store.Init();
    // operator[] inserts a default row for a missing id. The reload has to remove it, as the check
    // for 777 below shows.
    store.shopItems[777];  // a row added by a lookup
    store.museums.at(101).rewarded = true;
    // The patched town table has level 2 alone, so any other level found after the reload would be
    // a leftover of the first load.
    TempFolders::Write(folders_.Caches() + "/master_town_level.csv",
                       "town_level;required_xp;max_energy\n2;10;20\n");
    TempFolders::Write(folders_.Caches() + "/master_shop.csv", "shop_id;script\n5;patched\n");
    TempFolders::Write(folders_.Caches() + "/master_dragon_level_client.csv",
                       "dragon_level;required_xp\n1;7\n");

    store.LoadMasterData();

    // One row means that the copy in Caches replaced the bundle's table and was not merged into
    // it.
    ASSERT_EQ(store.townLevels.size(), 1u);
    EXPECT_EQ(store.townLevels.at(2).max_energy, 20);
    EXPECT_EQ(store.maxTownLevel, 10) << "the highest level is never lowered";
    // The patched dragon table ends at level 1, yet 5 stays from the first load, just as 10 stays
    // for the town.
    EXPECT_EQ(store.maxDragonLevel, 5);
    // The bundle's costume lock still names offer 2001, which now exists only as a default record.
    ASSERT_EQ(store.shopItems.size(), 2u);
    EXPECT_EQ(store.shopItems.at(5).script, "patched");
    EXPECT_TRUE(store.shopItems.at(2001).script.empty());
    // Locks are loaded from their own table and attached to the offer by id. That creates record
    // 2001 with its costumes but without a script.
    EXPECT_EQ(store.shopItems.at(2001).required_costumes.at(0), (std::set<int32_t>{1, 2}));
    EXPECT_FALSE(store.shopItems.contains(777));
    EXPECT_FALSE(store.museums.at(101).rewarded);
    EXPECT_EQ(store.fieldObjects.size(), 15u) << "tables without a patched copy come from the bundle again";
}

TEST_F(SampleStoreTest, MissingFilesLeaveEmptyTablesAndDefaultMessages) {
    // The temporary bundle has no files in it, so each table is looked for and not found.
    ResourceFolders::Get().SetBundle(folders_.Bundle());
    DataManager store;
    DataManagerServices services;
    services.getText = [](std::string_view key) { return "text " + std::string(key); };
    store.SetServices(services);
    // Missing files are no error for Init, so its result does not tell whether any table was
    // filled.
    ASSERT_TRUE(store.Init());
    EXPECT_TRUE(store.townLevels.empty());
    EXPECT_TRUE(store.museums.empty());
    // With no level read, the maximum keeps its starting value of -1, and code that uses it as a
    // level has to allow for that.
    EXPECT_EQ(store.maxTownLevel, -1);
    // The default messages are fetched through getText while Init runs, so the services must be
    // set before it.
    EXPECT_EQ(store.inviteMessages,
              (std::vector<std::string>{"text DataManager.0004", "text DataManager.0005"}));
    EXPECT_EQ(store.presentMessages, (std::vector<std::string>{"text DataManager.0008"}));
}

TEST_F(SampleStoreTest, EmptyInviteFileFallsBackToItsOwnDefaults) {
    ResourceFolders::Get().SetBundle(folders_.Bundle());
    // A file with nothing but blank lines is present but yields no message, a different case from
    // a missing file: the defaults are 0006 and 0007 here, and 0004 and 0005 there.
    TempFolders::Write(folders_.Bundle() + "/invite_messages.csv", "\n\n");
    TempFolders::Write(folders_.Bundle() + "/present_messages.csv", "\n");
    DataManager store;
    DataManagerServices services;
    services.getText = [](std::string_view key) { return std::string(key); };
    store.SetServices(services);
    // The two loaders are called directly, without Init, so the lists hold just what these calls
    // put there.
    store.LoadInviteMessages();
    store.LoadPresentMessages();
    EXPECT_EQ(store.inviteMessages, (std::vector<std::string>{"DataManager.0006", "DataManager.0007"}));
    // Present messages have a default for a missing file but none for an empty one, so this list
    // can be empty and a caller must not pick from it unchecked.
    EXPECT_TRUE(store.presentMessages.empty());
}

}  // namespace
