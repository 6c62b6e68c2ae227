// Damaged table files: every reader and query must come through random bytes without a crash,
// and a later good copy must load cleanly again.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "App/ResourceFolders.h"
#include "Data/DataManager.h"
#include "Data/FakeTown.h"
#include "support/TempFolders.h"

namespace {

std::string RandomTableText(std::mt19937& random) {
    static const char kAlphabet[] = "0123456789-,;;;\"\"{}|_#\n\n\rabcYN ";
    std::uniform_int_distribution<size_t> pick(0, sizeof kAlphabet - 2);
    std::uniform_int_distribution<int> length(0, 600);
    std::string text = "id;key;name;value;costume;stats;package\n";
    for (int i = length(random); i > 0; --i) text += kAlphabet[pick(random)];
    return text;
}

TEST(DamagedTablesTest, RandomBytesInEveryTableNeverCrashTheStore) {
    TempFolders folders;
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(SourceAssetsFolder())) {
        if (entry.path().extension() == ".csv") names.push_back(entry.path().filename().string());
    }
    ASSERT_GE(names.size(), 47u);
    FakeTown town;
    town.placed = {MakeDragon(1, {1, 2, 3})};
    town.collectionItems = {{0, 5}, {1, 5}};
    DataManager store;
    DataManagerServices services;
    services.getText = [](std::string_view) { return std::string("text"); };
    services.loadSpriteXml = [](const std::string&, const std::string&) {};
    services.setTouchArea = [](const std::string&, int32_t, int32_t, int32_t, int32_t) { return false; };
    services.myTown = [&town] { return &town; };
    store.SetServices(services);
    std::mt19937 random(20261212);
    for (int round = 0; round < 15; ++round) {
        for (const std::string& name : names)
            TempFolders::Write(folders.Bundle() + "/" + name, RandomTableText(random));
        store.LoadMasterData();
        store.LoadSpriteDescriptions();
        std::string overflow;
        for (int32_t id : {-1, 0, 1, 2, 100000}) {
            store.CheckShopItemRewardOverflow(id, overflow);
            store.CheckQuestRewardOverflow(id, overflow);
            store.CountCollectionCompletions(id);
            store.CanCompleteCollection(id);
            store.GetBattleEnemyByIndex(id);
            store.GetCollectionByIndex(id);
            store.GetEnemyMedalCount(1, id);
            store.GetMuseumMatchRate(town.placed[0], id);
            store.GetObjectName(id % 14, id);
        }
        store.CountCompletableCollections();
        store.CountRewardableMuseums();
        store.GetMaxPartsGrade({1, 2, 3});
    }
    ResourceFolders::Get().SetBundle(SourceAssetsFolder());
    store.LoadMasterData();
    EXPECT_EQ(store.townLevels.size(), 10u);
    EXPECT_EQ(store.shopItems.at(2001).required_costumes.at(0), (std::set<int32_t>{1, 2}));
}

}  // namespace

namespace {
// Every table of the bundle has the reader that reads it named for the check of installed tables,
// and the bundle's copy holds what that reader reads: a table the list left out would be checked
// only for bytes, and a reader naming a column its own bundle lacks would refuse every patch of it.
TEST(DamagedTablesTest, EveryBundleTableHoldsWhatItsReaderReads) {
    // The medal rewards are read by the enemy table in force: the bundle's.
    struct BundleInForce {
        ResourceFolders saved = ResourceFolders::Get();
        BundleInForce() { ResourceFolders::Get().SetBundle(SourceAssetsFolder()); }
        ~BundleInForce() { ResourceFolders::Get() = saved; }
    } bundle;
    int tables = 0;
    for (const auto& entry : std::filesystem::directory_iterator(SourceAssetsFolder())) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() != ".csv" || name == "lang.csv") continue;
        SCOPED_TRACE(name);
        ++tables;
        EXPECT_TRUE(DataManager::ReadsTable(name));
        std::string refusal;
        EXPECT_TRUE(
            DataManager::HoldsWhatItsReaderReads(name, MakeFileData(ReadWholeFile(entry.path())), refusal))
            << refusal;
        // The same table without its rows, or without its first column, is refused.
        const std::string text = ReadWholeFile(entry.path());
        const std::string header = text.substr(0, text.find('\n') + 1);
        const bool headed = name != "invite_messages.csv" && name != "present_messages.csv";
        EXPECT_FALSE(DataManager::HoldsWhatItsReaderReads(name, MakeFileData(headed ? header : ""), refusal));
        if (headed) {
            EXPECT_FALSE(DataManager::HoldsWhatItsReaderReads(
                name, MakeFileData("x;" + text.substr(header.find(';') + 1)), refusal))
                << "its first column renamed";
        }
    }
    EXPECT_EQ(tables, 47);
    std::string refusal;
    EXPECT_TRUE(DataManager::HoldsWhatItsReaderReads("patch_sample_table.csv", MakeFileData(""), refusal))
        << "no reader reads it";
}
}  // namespace
