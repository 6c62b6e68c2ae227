// Damaged table files: every reader and query must come through random bytes without a crash,
// and a later good copy must load cleanly again.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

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

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::stringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// The field at the position of a ';'-separated line set to `value`.
std::string WithField(const std::string& line, size_t position, const std::string& value) {
    std::vector<std::string> fields;
    std::stringstream in(line);
    for (std::string field; std::getline(in, field, ';');) fields.push_back(field);
    if (position >= fields.size()) return line;
    fields[position] = value;
    std::string joined;
    for (size_t i = 0; i < fields.size(); ++i) joined += (i == 0 ? "" : ";") + fields[i];
    return joined;
}

bool IsPlainNumber(const std::string& field) {
    char* end = nullptr;
    std::strtod(field.c_str(), &end);
    return !field.empty() && end == field.c_str() + field.size();
}

// Every table of the bundle is held to the bundle's own copy: a copy may add rows and change values
// within the range of the bundle's, never drop a row the bundle's has, put a word where every one
// of the bundle's is a number, or a value below 0 where none of the bundle's is (a level table cut
// to level 1 showed a level-5 town at level 0 with an empty purse; a field-object table of one row
// showed no building). Each column the reader reads (renaming it is refused) whose fields are all
// numbers is tried in the first row.
TEST(DamagedTablesTest, EveryTableIsHeldToTheBundlesCopy) {
    struct BundleInForce {
        ResourceFolders saved = ResourceFolders::Get();
        BundleInForce() { ResourceFolders::Get().SetBundle(SourceAssetsFolder()); }
        ~BundleInForce() { ResourceFolders::Get() = saved; }
    } bundle;
    int tablesWithNumbers = 0;
    for (const auto& entry : std::filesystem::directory_iterator(SourceAssetsFolder())) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() != ".csv" || name == "lang.csv") continue;
        SCOPED_TRACE(name);
        const std::string text = ReadWholeFile(entry.path());
        const std::vector<std::string> lines = Lines(text);
        ASSERT_FALSE(lines.empty());
        const auto holds = [&name](const std::string& copy) {
            std::string refusal;
            return DataManager::HoldsWhatItsReaderReads(name, MakeFileData(copy), refusal);
        };
        EXPECT_TRUE(holds(text)) << "the bundle's own copy";
        EXPECT_TRUE(holds(text + lines.back() + "\n")) << "a row added";
        std::vector<std::string> dropped = lines;
        dropped.pop_back();
        EXPECT_FALSE(holds(Joined(dropped))) << "its last row dropped";
        const bool headed = name != "invite_messages.csv" && name != "present_messages.csv";
        if (!headed || lines.size() < 2) continue;
        std::vector<std::string> names;
        {
            std::stringstream in(lines[0]);
            for (std::string field; std::getline(in, field, ';');) names.push_back(field);
        }
        bool triedOne = false;
        for (size_t column = 0; column < names.size(); ++column) {
            bool numbers = true, negative = false;
            for (size_t row = 1; row < lines.size(); ++row) {
                std::stringstream in(lines[row]);
                std::string field;
                for (size_t i = 0; i <= column && std::getline(in, field, ';'); ++i) {
                }
                numbers = numbers && IsPlainNumber(field);
                negative = negative || (numbers && std::strtod(field.c_str(), nullptr) < 0);
            }
            std::vector<std::string> renamed = lines;
            renamed[0] = WithField(lines[0], column, names[column] + "_renamed");
            if (!numbers || holds(Joined(renamed))) continue;  // not a number column, or not read
            SCOPED_TRACE(names[column]);
            triedOne = true;
            for (const char* value : {"x", "-1"}) {
                if (std::string(value) == "-1" && negative) continue;
                std::vector<std::string> changed = lines;
                changed[1] = WithField(lines[1], column, value);
                EXPECT_FALSE(holds(Joined(changed))) << value << " in the first row";
            }
            std::vector<std::string> past = lines;
            past[1] = WithField(lines[1], column, "99999999999");
            EXPECT_FALSE(holds(Joined(past))) << "a number past 32 bits";
        }
        tablesWithNumbers += triedOne ? 1 : 0;
    }
    EXPECT_GT(tablesWithNumbers, 30) << "the number columns were found";
}

// A level table runs from level 1 on without a gap to at least the bundle's last level: a copy
// adding the next level is kept, one skipping a level or starting past 1 is refused.
TEST(DamagedTablesTest, ALevelTableRunsFromOneWithoutAGap) {
    struct BundleInForce {
        ResourceFolders saved = ResourceFolders::Get();
        BundleInForce() { ResourceFolders::Get().SetBundle(SourceAssetsFolder()); }
        ~BundleInForce() { ResourceFolders::Get() = saved; }
    } bundle;
    for (const char* name : {"master_town_level.csv", "master_dragon_level_client.csv"}) {
        SCOPED_TRACE(name);
        const std::vector<std::string> lines = Lines(ReadWholeFile(SourceAssetsFolder() + "/" + name));
        ASSERT_GT(lines.size(), 2u);
        const int last = std::atoi(lines.back().c_str());
        const auto holds = [name](const std::vector<std::string>& copy) {
            std::string refusal;
            return DataManager::HoldsWhatItsReaderReads(name, MakeFileData(Joined(copy)), refusal);
        };
        const struct {
            const char* label;
            int added;  // the level of a row added after the last
            bool kept;
        } cases[] = {{"the next level", last + 1, true},
                     {"a level past a gap", last + 2, false},
                     {"level 0", 0, false},
                     {"a level below 0", -3, false}};
        for (const auto& c : cases) {
            std::vector<std::string> copy = lines;
            copy.push_back(WithField(lines.back(), 0, std::to_string(c.added)));
            EXPECT_EQ(holds(copy), c.kept) << c.label;
        }
    }
}
}  // namespace
