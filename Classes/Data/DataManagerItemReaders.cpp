// Readers of the collection, usable item, dragon ball and grade tables.
#include "App/PropertyTree.h"
#include "Data/CsvTableColumns.h"
#include "Data/DataManager.h"

namespace {

// Package entries of a usable item: the flat JSON object written in the raw row line, keys like
// "6_12" (one kind digit, a separator, the id), values the counts, in byte-wise key order.
std::vector<PackageEntry> ReadPackageFromLine(std::string_view line) {
    std::vector<PackageEntry> entries;
    // The object starts at a brace directly followed by a quote; a row without one has no package
    // entries.
    const size_t open = line.find("{\"");
    if (open == std::string_view::npos) return entries;
    // The first closing brace ends the text, so a nested object would be cut short. Without a
    // closing brace the rest of the line goes to the parser.
    const size_t close = line.find('}', open);
    std::string text(close == std::string_view::npos ? line.substr(open)
                                                     : line.substr(open, close - open + 1));
    // CSV doubles the quotes inside a quoted field. Dropping one of each pair turns {""6_12"":3}
    // into {"6_12":3}, which the JSON parser can read.
    for (size_t quotes = text.find("\"\""); quotes != std::string::npos; quotes = text.find("\"\"", quotes)) {
        text.erase(quotes, 1);
    }
    PropertyTree tree;
    if (!tree.Parse(text, PropertyTree::RangeTexts::kRandom)) return entries;
    std::vector<std::string> keys;
    tree.GetKeys(keys);
    for (const std::string& key : keys) {
        PackageEntry entry;
        entry.object_kind = CsvInt(std::string_view(key).substr(0, 1));
        // "6_12" gives kind 6 and id 12. The size test gives a key such as "6" the id 0 and keeps
        // substr from throwing on a key shorter than two characters.
        entry.ref_id = key.size() > 2 ? CsvInt(std::string_view(key).substr(2)) : 0;
        entry.count = tree.GetInt(key, 0);
        entries.push_back(entry);
    }
    return entries;
}

}  // namespace

// Fills collections by id and collectionIds in row order, the pair that GetCollectionByIndex reads
// together.
bool DataManager::LoadCollection() {
    using R = CollectionMasterRecord;
    CsvSpareNodes<R> spare(collections);
    collectionIds.clear();
    std::vector<CsvColumn<R>> columns = {KeyColumn<R>("collection_id"),
                                         IntColumn("collection_type", &R::collection_type),
                                         TextColumn("name", &R::name),
                                         TextColumn("reward_res_csv_type", &R::reward_res_csv_type),
                                         IntColumn("reward_ref_id", &R::reward_ref_id),
                                         IntColumn("reward_cnt", &R::reward_cnt),
                                         IntColumn("skip_currency_type", &R::skip_currency_type),
                                         IntColumn("skip_currency_amount", &R::skip_currency_amount)};
    // The file numbers the requirements from 1 and the array from 0: item1_cnt is written to
    // items[0].cnt and item3_cnt to items[2].cnt.
    for (int item = 0; item < 3; ++item) {
        const std::string prefix = "item" + std::to_string(item + 1) + "_";
        // Builds a setter for one member of one requirement. Both lambdas capture by value because
        // the setters run later, in ReadCsvTable, when this loop's variables are gone.
        auto field = [item](int32_t CollectionRequirement::*member) {
            return [item, member](CsvRow<R>& row, std::string_view text) {
                row.rec.items[item].*member = CsvInt(text);
            };
        };
        columns.push_back({prefix + "object_kind", field(&CollectionRequirement::object_kind)});
        columns.push_back({prefix + "ref_id", field(&CollectionRequirement::ref_id)});
        columns.push_back({prefix + "cnt", field(&CollectionRequirement::cnt)});
    }
    ReadCsvTable<R>(
        "master_collection.csv", QuoteRule::NextQuote, columns, {},
        [this](CsvRow<R>& row, int32_t) {
            // Rows with id 0 enter neither the table nor the list.
            if (row.key == 0) return;
            StoreLastWins(collections, row);
            collectionIds.push_back(row.key);
        },
        &spare);
    return true;
}

bool DataManager::LoadCollectionItem() {
    using R = CollectionItemMasterRecord;
    CsvSpareNodes<R> spare(collectionItems);
    ReadCsvTable<R>(
        "master_collection_item.csv", QuoteRule::NextQuote,
        {KeyColumn<R>("collection_item_id"), TextColumn("name", &R::name), TextColumn("image", &R::image)},
        {}, [this](CsvRow<R>& row, int32_t) { StoreUnderNonZeroKey(collectionItems, row); }, &spare);
    return true;
}

// Has its own read loop because a package row needs reader.Line(), the raw text, while the row
// callback of ReadCsvTable gets only the row and a number.
bool DataManager::LoadUsableItem() {
    using R = UsableItemMasterRecord;
    CsvSpareNodes<R> spare(usableItems);
    FileDataPtr file = LoadTableFile("master_usable_item.csv");
    if (!file) return true;
    const std::vector<CsvColumn<R>> columns = {KeyColumn<R>("usable_item_id"),
                                               TextColumn("name", &R::name),
                                               TextColumn("image", &R::image),
                                               TextColumn("sprite", &R::sprite),
                                               FloatColumn("scale", &R::scale),
                                               IntColumn("offset_y", &R::offset_y),
                                               TextColumn("effect_type_string", &R::effect_type_string),
                                               TextColumn("stats", &R::stats)};
    std::vector<std::string> names;
    // The reader reports a field by its position in this list, and that number indexes columns
    // below, so both must keep the same order.
    for (const auto& column : columns) names.push_back(column.name);
    CsvTableReader reader(file->view(), QuoteRule::NextQuote, names);
    CsvRecordNode<R> node;
    while (reader.NextLine()) {
        // The node is used again for each row. It is reset first so that texts and package entries
        // of the previous row do not carry over.
        ResetRecordNode<R>(node, &spare);
        CsvRow<R> row(0, node);
        reader.ForEachField([&](int32_t column, std::string_view field) { columns[column].Set(row, field); });
        if (row.key == 0) continue;
        row.rec.usable_item_id = row.key;
        // The package is built after all fields are in, as it depends on both the effect type and
        // other parts of the row. An energy pack with stats "30" becomes one entry of kind 5, id
        // 2, count 30; 2 is also the code of ENERGY among the medal rewards.
        if (row.rec.effect_type_string == "energy_pack") {
            row.rec.package_list.push_back({5, 2, CsvInt(row.rec.stats)});
        } else if (row.rec.effect_type_string == "package") {
            row.rec.package_list = ReadPackageFromLine(reader.Line());
        }
        StoreLastWins(usableItems, row);
    }
    return true;
}

bool DataManager::LoadDragonBall() {
    using R = DragonBallMasterRecord;
    CsvSpareNodes<R> spare(dragonBalls);
    ReadCsvTable<R>(
        "master_dragon_ball.csv", QuoteRule::NextQuote,
        {KeyColumn<R>("ball_id"), TextColumn("name", &R::name), IntColumn("type", &R::type),
         IntColumn("breath_power", &R::breath_power),
         IntColumn("breath_costume_index", &R::breath_costume_index), TextColumn("image", &R::image)},
        {},
        [this](CsvRow<R>& row, int32_t) {
            // Copied into the record before the row is stored, so a record read on its own still
            // carries its id.
            row.rec.ball_id = row.key;
            StoreUnderNonZeroKey(dragonBalls, row);
        },
        &spare);
    return true;
}

// Keeps several rows per grade, one for each price limit. GetDragonGradeRank and
// GetTopGradePriceFloor work on that group of rows.
bool DataManager::LoadDragonGrade() {
    using R = DragonGradeMasterRecord;
    // Rows are added beside existing ones, so a reload without this would double them. Limits 100,
    // 200, 300 held twice would move the price floor from 200 to 300.
    dragonGrades.clear();
    ReadCsvTable<R>(
        "master_dragon_grade.csv", QuoteRule::NextQuote,
        {KeyColumn<R>("dragon_parts_grade"), IntColumn("dragon_grade", &R::dragon_grade),
         IntColumn("max_price", &R::max_price), IntColumn("sell_currency_type", &R::sell_currency_type),
         IntColumn("sell_currency_amount", &R::sell_currency_amount)},
        {}, [this](CsvRow<R>& row, int32_t) {
            if (row.key != 0) StoreAlongside(dragonGrades, row);
        });
    return true;
}

// Stores many rows per slot, one for each costume index, which GetPartsGrade searches by slot and
// then by index.
bool DataManager::LoadPartsGrade() {
    using R = PartsGradeMasterRecord;
    // Rows left from an earlier load would be matched again and double the result of
    // CountPartsAtTopGrade.
    partsGrades.clear();
    // "10_head" names slot 10: only the number before the first '_' counts.
    CsvColumn<R> parts{"parts", [](CsvRow<R>& row, std::string_view field) { row.key = CsvInt(field); }};
    ReadCsvTable<R>("master_partsgrade_client.csv", QuoteRule::NextQuote,
                    {parts, IntColumn("index", &R::index), IntColumn("parts_grade", &R::parts_grade)},
                    kCsvKeyNotRead, [this](CsvRow<R>& row, int32_t) {
                        // Slot 0 is a real slot, so a row without a slot is recognised by this
                        // marker instead of by 0.
                        if (row.key == kCsvKeyNotRead) return;
                        row.rec.parts = row.key;
                        StoreAlongside(partsGrades, row);
                    });
    return true;
}

// Keeps one row per grade, unlike dragonGrades. Grade 0 is accepted, as only a row whose key was
// not read is dropped.
bool DataManager::LoadDragonPartsGrade() {
    using R = DragonPartsGradeMasterRecord;
    CsvSpareNodes<R> spare(dragonPartsGrades);
    ReadCsvTable<R>(
        "master_dragon_parts_grade.csv", QuoteRule::NextQuote,
        {KeyColumn<R>("dragon_parts_grade"), IntColumn("max_grade_dragon_cnt", &R::max_grade_dragon_cnt),
         IntColumn("support_cash", &R::support_cash)},
        kCsvKeyNotRead,
        [this](CsvRow<R>& row, int32_t) {
            if (row.key == kCsvKeyNotRead) return;
            row.rec.dragon_parts_grade = row.key;
            StoreLastWins(dragonPartsGrades, row);
        },
        &spare);
    return true;
}
