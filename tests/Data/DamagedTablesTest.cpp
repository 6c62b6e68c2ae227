// Damaged table files: every reader and query must come through random bytes without a crash,
// and a later good copy must load cleanly again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "App/FileData.h"
#include "App/ResourceFolders.h"
#include "Data/DataManager.h"
#include "Data/FakeTown.h"
#include "support/TableCells.h"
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

// The columns whose users need a range, with the least value they accept (each bounds its greatest
// too): a footprint within the town's grid, a level's XP (its gauge's divisor) above 0, what a tap
// on a production pays within its purse's cap. No other column holds a bound.
const std::map<std::pair<std::string, std::string>, int32_t>& BoundedColumns() {
    static const std::map<std::pair<std::string, std::string>, int32_t> columns = {
        {{"master_field_object.csv", "width"}, 1},     {{"master_field_object.csv", "height"}, 1},
        {{"master_town_level.csv", "required_xp"}, 1}, {{"master_dragon_level_client.csv", "required_xp"}, 1},
        {{"master_harvest.csv", "max_gold"}, 0},       {{"master_harvest.csv", "max_cash"}, 0},
        {{"master_harvest.csv", "max_heart"}, 0},      {{"master_arbeit.csv", "reward_to_gold"}, 0},
        {{"master_arbeit.csv", "reward_to_cash"}, 0},  {{"master_arbeit.csv", "reward_to_heart"}, 0},
    };
    return columns;
}

// Every table of the bundle is held to the bundle's own copy: a copy may add rows and change values,
// never drop a row the bundle's has (a level table cut to level 1 showed a level-5 town at level 0
// with an empty purse; a field-object table of one row showed no building), put a word where every
// one of the bundle's is a number, or a number past 32 bits. The range the bundle's values span
// bounds nothing: 0, a value below 0 and an empty field (the 0 its reader reads) are kept in every
// number column the reader reads (renaming it is refused), tried in the first row, except in the
// columns whose users need a range, and in a row's key, where the changed row drops the bundle's.
TEST(DamagedTablesTest, EveryTableIsHeldToTheBundlesCopy) {
    struct BundleInForce {
        ResourceFolders saved = ResourceFolders::Get();
        BundleInForce() { ResourceFolders::Get().SetBundle(SourceAssetsFolder()); }
        ~BundleInForce() { ResourceFolders::Get() = saved; }
    } bundle;
    int tablesWithNumbers = 0;
    std::set<std::pair<std::string, std::string>> boundsMet;
    for (const auto& entry : std::filesystem::directory_iterator(SourceAssetsFolder())) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() != ".csv" || name == "lang.csv") continue;
        SCOPED_TRACE(name);
        const std::string text = ReadWholeFile(entry.path());
        const std::vector<std::string> lines = Lines(text);
        ASSERT_FALSE(lines.empty());
        std::string refusal;
        const auto holds = [&name, &refusal](const std::string& copy) {
            refusal.clear();
            return DataManager::HoldsWhatItsReaderReads(name, MakeFileData(copy), refusal);
        };
        EXPECT_TRUE(holds(text)) << "the bundle's own copy: " << refusal;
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
            bool numbers = true;
            for (size_t row = 1; row < lines.size(); ++row) {
                std::stringstream in(lines[row]);
                std::string field;
                for (size_t i = 0; i <= column && std::getline(in, field, ';'); ++i) {
                }
                numbers = numbers && IsPlainNumber(field);
            }
            std::vector<std::string> renamed = lines;
            renamed[0] = WithField(lines[0], column, names[column] + "_renamed");
            if (!numbers || holds(Joined(renamed))) continue;  // not a number column, or not read
            SCOPED_TRACE(names[column]);
            triedOne = true;
            const auto copyWith = [&](const std::string& value) {
                std::vector<std::string> changed = lines;
                changed[1] = WithField(lines[1], column, value);
                return Joined(changed);
            };
            EXPECT_FALSE(holds(copyWith("x"))) << "a word in the first row";
            EXPECT_FALSE(holds(copyWith("99999999999"))) << "a number past 32 bits";
            const auto bound = BoundedColumns().find({name, names[column]});
            for (const char* value : {"0", "-10", ""}) {
                const bool kept = holds(copyWith(value));
                const bool ofTheKey = refusal.find("drops the row") != std::string::npos ||
                                      refusal.find("its level") != std::string::npos ||
                                      refusal.find("its levels") != std::string::npos;
                if (bound != BoundedColumns().end() && std::atoi(value) < bound->second) {
                    boundsMet.insert(bound->first);
                    EXPECT_FALSE(kept) << "\"" << value << "\" below the column's bound";
                    EXPECT_NE(refusal.find("its column " + names[column] + " holds"), std::string::npos)
                        << refusal;
                } else {
                    EXPECT_TRUE(kept || ofTheKey) << "\"" << value << "\" in the first row: " << refusal;
                }
            }
        }
        tablesWithNumbers += triedOne ? 1 : 0;
    }
    EXPECT_GT(tablesWithNumbers, 30) << "the number columns were found";
    EXPECT_EQ(boundsMet.size(), BoundedColumns().size()) << "every bounded column was tried";
}

// The bundle's table with one cell changed (see BundleTableWith); with `added`, that row is copied
// below the last under the id `added` instead, the cell changed in the copy.
std::string WithCell(const std::string& table, const std::string& row, const std::string& column,
                     const std::string& value, const std::string& added = "") {
    if (added.empty()) return BundleTableWith(table, row, column, value);
    const std::string text = ReadWholeFile(SourceAssetsFolder() + "/" + table);
    const std::vector<std::string> lines = Lines(text);
    const auto copied = std::find_if(lines.begin(), lines.end(), [&row](const std::string& line) {
        return line.rfind(row + ";", 0) == 0;
    });
    if (copied == lines.end()) return {};
    const std::string header = lines.front() + "\n";
    const std::string addedRow =
        TableWithCell(header + added + copied->substr(row.size()), added, column, value);
    return addedRow.empty() ? std::string() : text + addedRow.substr(header.size());
}

// The patches an operator ships are kept: a row retired by its own columns (an offer hidden, its
// sale ended, a quest out of reach), a switch off, a cost or a bonus made 0, a picture moved left,
// a price raised, a row added, a text changed, a cell left empty. A value past what its users do
// with it is refused, and the refusal names the column, the value and the use: a footprint wider
// than the town (the building had nowhere to stand and left the town), a production paying past its
// purse's cap (the purse showed full until the reply), a level's XP of 0 (its gauge's divisor).
TEST(DamagedTablesTest, PatchesAnOperatorShipsAreKeptAndValuesPastTheirUseAreRefused) {
    struct BundleInForce {
        ResourceFolders saved = ResourceFolders::Get();
        BundleInForce() { ResourceFolders::Get().SetBundle(SourceAssetsFolder()); }
        ~BundleInForce() { ResourceFolders::Get() = saved; }
    } bundle;
    const struct Case {
        const char* label;
        const char* table;
        std::string copy;
        const char* refusal;  // null: kept
    } cases[] = {
        {"an offer retired by visible 0", "master_shop.csv",
         WithCell("master_shop.csv", "2002", "visible", "0"), nullptr},
        {"an offer's sale ended", "master_shop.csv",
         WithCell("master_shop.csv", "2002", "end_date", "2020-01-01 00:00:00"), nullptr},
        {"an offer's sort 0", "master_shop.csv", WithCell("master_shop.csv", "2001", "sort", "0"), nullptr},
        {"an offer open from level 0", "master_shop.csv",
         WithCell("master_shop.csv", "2003", "required_town_level", "0"), nullptr},
        {"an offer's picture moved left", "master_shop.csv",
         WithCell("master_shop.csv", "2001", "offset_x", "-10"), nullptr},
        {"an offer's price raised", "master_shop.csv",
         WithCell("master_shop.csv", "2002", "currency_amount", "3500"), nullptr},
        {"an offer's text changed", "master_shop.csv",
         WithCell("master_shop.csv", "2001", "desc", "一条龙。"), nullptr},
        {"an offer added", "master_shop.csv", WithCell("master_shop.csv", "2002", "sort", "9", "2999"),
         nullptr},
        {"an offer's limit left empty", "master_shop.csv",
         WithCell("master_shop.csv", "2002", "limit_buy_count", ""), nullptr},
        {"resale switched off", "master_constants_client.csv",
         WithCell("master_constants_client.csv", "ENABLE_INVENTORY_RESELL", "value", "0"), nullptr},
        {"a research free of energy", "master_research.csv",
         WithCell("master_research.csv", "1", "try_energy", "0"), nullptr},
        {"an enemy free of energy", "mission_battle_enemy_client.csv",
         WithCell("mission_battle_enemy_client.csv", "6001", "try_energy", "0"), nullptr},
        {"a pack's bonus ended", "master_billing_item.csv",
         WithCell("master_billing_item.csv", "2012", "currency_gift_amount", "0"), nullptr},
        {"a lair expansion made free", "master_lair_expand.csv",
         WithCell("master_lair_expand.csv", "1", "currency_amount", "0"), nullptr},
        {"a quest retired by its least level", "master_quest.csv",
         WithCell("master_quest.csv", "4002", "require_town_level_min", "99"), nullptr},
        {"a quest's town XP 0", "master_quest.csv",
         WithCell("master_quest.csv", "4001", "reward_town_xp", "0"), nullptr},
        {"a quest's unlock price 0", "master_quest.csv",
         WithCell("master_quest.csv", "4001", "unlock_currency_amount", "0"), nullptr},
        {"an item's picture moved up", "master_usable_item.csv",
         WithCell("master_usable_item.csv", "3001", "offset_y", "-10"), nullptr},
        {"a ground picture moved left", "master_field_object_layer.csv",
         WithCell("master_field_object_layer.csv", "1005", "offset_x", "-10"), nullptr},
        {"a mine's footprint as wide as the town", "master_field_object.csv",
         WithCell("master_field_object.csv", "1002", "width", "44"), nullptr},
        {"a mine paying a purse's whole cap", "master_harvest.csv",
         WithCell("master_harvest.csv", "1002", "max_gold", "999999999"), nullptr},

        {"the lair wider than the town", "master_field_object.csv",
         WithCell("master_field_object.csv", "1001", "width", "100000"),
         "its column width holds 100000, past 44: a footprint within the town's grid"},
        {"the mine deeper than the town", "master_field_object.csv",
         WithCell("master_field_object.csv", "1002", "height", "45"),
         "its column height holds 45, past 44: a footprint within the town's grid"},
        {"a footprint of no cell", "master_field_object.csv",
         WithCell("master_field_object.csv", "1002", "height", "0"),
         "its column height holds 0, below 1: a footprint within the town's grid"},
        {"a mine paying rubies past their cap", "master_harvest.csv",
         WithCell("master_harvest.csv", "1002", "max_cash", "2147483647"),
         "its column max_cash holds 2147483647, past 99999: an amount within its purse's cap"},
        {"a mine paying hearts past their cap", "master_harvest.csv",
         WithCell("master_harvest.csv", "1002", "max_heart", "10000000"),
         "its column max_heart holds 10000000, past 9999999: an amount within its purse's cap"},
        {"a helper paying gold past its cap", "master_arbeit.csv",
         WithCell("master_arbeit.csv", "1002", "reward_to_gold", "1000000000"),
         "its column reward_to_gold holds 1000000000, past 999999999: an amount within its purse's cap"},
        {"a town level's XP 0", "master_town_level.csv",
         WithCell("master_town_level.csv", "3", "required_xp", "0"),
         "its column required_xp holds 0, below 1: the XP a level needs, its gauge's divisor, above 0"},
        {"a dragon level's XP left empty", "master_dragon_level_client.csv",
         WithCell("master_dragon_level_client.csv", "1", "required_xp", ""),
         "its column required_xp holds 0, below 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_FALSE(c.copy.empty());
        std::string refusal;
        const bool kept = DataManager::HoldsWhatItsReaderReads(c.table, MakeFileData(c.copy), refusal);
        if (c.refusal == nullptr) {
            EXPECT_TRUE(kept) << refusal;
        } else {
            EXPECT_FALSE(kept);
            EXPECT_NE(refusal.find(c.refusal), std::string::npos) << refusal;
        }
    }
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
