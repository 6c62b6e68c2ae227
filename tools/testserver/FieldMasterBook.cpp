/*
 * Reads the master tables into maps once, while the book is constructed, and answers lookups from
 * them afterwards. Each loader fills a map keyed by class, research or group id, and a later row
 * with the same id replaces the earlier one. Currency amounts share one index order across tables,
 * so the desk can pay a harvest, a help or a research by the same numbers. Lookups hand out
 * pointers into the maps, or null for an unknown id, and nothing changes the maps after
 * construction.
 */
#include "FieldMasterBook.h"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "FinishPrice.h"
#include "ServerCsv.h"
#include "ServerJson.h"

namespace server {
namespace {
// "101,102": the numbers of a list cell, "" none; a zero names nothing. A cell that is no list of
// numbers stops the start, naming the table, the row and the cell, where it was read as 0.
std::vector<int> NumberList(const CsvTable& rows, size_t row, const char* column, const std::string& path) {
    const std::string& cell = rows.Text(row, column);
    std::optional<std::vector<int>> numbers = WholeNumberList(cell, ',');
    if (!numbers) {
        // The row index counts from zero, so one is added: index 0 is reported as row 1.
        throw std::runtime_error("the master table " + path + ": row " + std::to_string(row + 1) + "'s " +
                                 column + " \"" + cell + "\" is no list of whole numbers");
    }
    // Zeros are dropped wherever they stand: "101,0,102" gives 101 and 102, and a lone "0" gives
    // an empty list.
    std::erase(*numbers, 0);
    return *numbers;
}
}  // namespace

// The loads don't depend on each other's order, since each fills its own members. An exception
// from one of them leaves the constructor, so no partly filled book exists.
FieldMasterBook::FieldMasterBook(const std::string& root) {
    LoadHarvests(root + "/master_harvest.csv");
    LoadResearches(root + "/master_research.csv");
    LoadTileGroups(root + "/master_tile_group.csv");
    LoadConstants(root + "/master_constants_client.csv");
    LoadTrail(root + "/research_trail.json");
    LoadArbeits(root + "/master_arbeit.csv");
    const CsvTable upgrades = CsvTable::Read(root + "/master_fobject_upgrade.csv");
    for (size_t i = 0; i < upgrades.Rows(); ++i) {
        upgrades_[static_cast<int>(upgrades.Int(i, "fobject_id"))] = {
            static_cast<int>(upgrades.Int(i, "next_fobject_id")),
            static_cast<int>(upgrades.Int(i, "currency_type")), upgrades.Int(i, "currency_amount")};
    }
    // The whole path text is kept per class, because HasTag searches inside it instead of
    // comparing it.
    const CsvTable objects = CsvTable::Read(root + "/master_field_object.csv");
    for (size_t i = 0; i < objects.Rows(); ++i)
        tags_[static_cast<int>(objects.Int(i, "master_fobject_id"))] = objects.Text(i, "stringid");
}

void FieldMasterBook::LoadArbeits(const std::string& path) {
    // The position of a name is its currency index, so the order must stay that of the status
    // array, with town_xp at kTownXp (4). For c = 3 the columns read are reward_from_heart and
    // reward_to_heart.
    static const char* const kCurrencyNames[kCurrencies] = {"gold", "cash", "energy", "heart", "town_xp"};
    const CsvTable rows = CsvTable::Read(path);
    for (size_t i = 0; i < rows.Rows(); ++i) {
        Arbeit arbeit;
        for (int c = 0; c < kCurrencies; ++c) {
            arbeit.visitor[c] = rows.Int(i, std::string("reward_from_") + kCurrencyNames[c]);
            arbeit.owner[c] = rows.Int(i, std::string("reward_to_") + kCurrencyNames[c]);
        }
        arbeits_[static_cast<int>(rows.Int(i, "master_fobject_id"))] = arbeit;
    }
}

void FieldMasterBook::LoadHarvests(const std::string& path) {
    // Same index order as the help amounts; moving a name would pay one currency's amount as
    // another.
    static const char* const kCaps[kCurrencies] = {"max_gold", "max_cash", "max_energy", "max_heart",
                                                   "max_town_xp"};
    const CsvTable rows = CsvTable::Read(path);
    for (size_t i = 0; i < rows.Rows(); ++i) {
        Harvest harvest;
        harvest.cooltime = rows.Int(i, "cooltime");
        for (int c = 0; c < kCurrencies; ++c) harvest.caps[c] = rows.Int(i, kCaps[c]);
        harvests_[static_cast<int>(rows.Int(i, "master_fobject_id"))] = harvest;
    }
}

void FieldMasterBook::LoadResearches(const std::string& path) {
    const CsvTable rows = CsvTable::Read(path);
    for (size_t i = 0; i < rows.Rows(); ++i) {
        // The values are matched to the fields of Research by position. Most are of one type, so a
        // swapped pair would still compile and, for example, charge energy as gold.
        researches_[static_cast<int>(rows.Int(i, "research_id"))] = {
            rows.Int(i, "research_time"), static_cast<int>(rows.Int(i, "require_town_level")),
            rows.Int(i, "try_gold"),      rows.Int(i, "try_energy"),
            rows.Int(i, "reward_gold"),   rows.Int(i, "reward_heart"),
            rows.Int(i, "reward_town_xp")};
    }
}

void FieldMasterBook::LoadTileGroups(const std::string& path) {
    const CsvTable rows = CsvTable::Read(path);
    for (size_t i = 0; i < rows.Rows(); ++i) {
        // Filled by position too, in the field order of TileGroup.
        tileGroups_[static_cast<int>(rows.Int(i, "tile_group_id"))] = {
            static_cast<int>(rows.Int(i, "prev_town_level")), static_cast<int>(rows.Int(i, "currency_type")),
            rows.Int(i, "currency_amount"), rows.Int(i, "cash_unlock_amount"),
            NumberList(rows, i, "ref_tile_group_ids", path)};
    }
}

// The unlock weights are minutes per cash, as the client reads them (a weight of 0 prices every
// running timer at one).
void FieldMasterBook::LoadConstants(const std::string& path) {
    const CsvTable constants = CsvTable::Read(path);
    for (size_t i = 0; i < constants.Rows(); ++i) {
        const std::string& key = constants.Text(i, "key");
        // Each row's value is converted before its key is looked at, but only the two unlock
        // weights are kept. A key absent from the table leaves its unit at the initial 1, one cash
        // per second left.
        const int64_t value = FinishUnitOfWeight(constants.Int(i, "value"));
        if (key == "HARVEST_UNLOCK_WEIGHT_MINUTE") harvestUnlockUnit_ = value;
        if (key == "RESEARCH_UNLOCK_WEIGHT_MINUTE") researchUnlockUnit_ = value;
    }
}

void FieldMasterBook::LoadTrail(const std::string& path) {
    const Json trail = ParseJson(ReadFile(path));
    const cJSON* building = nullptr;
    // Without a "ResearchTrail" array the loop runs zero times and no class gets a point.
    cJSON_ArrayForEach(building, cJSON_GetObjectItemCaseSensitive(trail.get(), "ResearchTrail")) {
        // The number of entries in "index" is the number of points; their contents are not read. A
        // building without that array counts as 0.
        researchPoints_[JsonInt(building, "idFClass", 0)] =
            cJSON_GetArraySize(cJSON_GetObjectItemCaseSensitive(building, "index"));
    }
}

const FieldMasterBook::Arbeit* FieldMasterBook::ArbeitOf(int objectClass) const {
    // Tested before the lookup, so these classes give null even when the table has a row for them.
    if (HasTag(objectClass, "/moneytree/") || HasTag(objectClass, "/mailbox/")) return nullptr;
    return Find(arbeits_, objectClass);
}

bool FieldMasterBook::HasTag(int objectClass, const std::string& tag) const {
    const auto found = tags_.find(objectClass);
    // A plain substring search, so the slashes belong in the tag: "/research/" does not match a
    // path holding "/research_hall/". A class without a row has no tags.
    return found != tags_.end() && found->second.find(tag) != std::string::npos;
}

int FieldMasterBook::ResearchPoints(int objectClass) const {
    const auto found = researchPoints_.find(objectClass);
    // An unknown class has 0 points, which makes StartResearch refuse it: with none running there,
    // 0 >= 0 already holds.
    return found == researchPoints_.end() ? 0 : found->second;
}
}  // namespace server
