#pragma once
// Column bindings of the master table readers: each column name comes with the setter that puts
// its field into the row being read. A row is a new record plus its key, so no field carries a
// value over from the row before.
#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "App/FileData.h"
#include "Data/CsvTableReader.h"

// A map node holding one record, outside any table.
template <class Record>
using CsvRecordNode = typename std::map<int32_t, Record>::node_type;

// The nodes of a table's earlier rows, taken out of the table (which is left empty) to hold the
// rows read next. A reload then reuses the nodes, and the text storage of their records, instead of
// freeing all of it and allocating it again. Whatever is not reused is freed with this.
template <class Record, class Table = std::map<int32_t, Record>>
class CsvSpareNodes {
public:
    using Node = typename Table::node_type;
    explicit CsvSpareNodes(Table& table) { spare_.swap(table); }
    // A spare node (its record still holding the earlier row), or an empty node when none is left.
    Node Take() { return spare_.empty() ? Node{} : spare_.extract(spare_.begin()); }

private:
    Table spare_;
};

// Makes the node ready for the next row: when the last row's node went into a table, a spare node
// or else a new one. A reused node has its record reset, so no field carries over.
template <class Record>
void ResetRecordNode(CsvRecordNode<Record>& node, CsvSpareNodes<Record>* spare = nullptr) {
    if (!node && spare) node = spare->Take();
    if (node) {
        node.mapped() = Record{};
        return;
    }
    std::map<int32_t, Record> holder;
    holder.try_emplace(0);
    node = holder.extract(holder.begin());
}

// The row being read. Its record is built inside a free map node, so a table keyed by number
// takes the node itself (StoreLastWins, StoreAlongside): the record is never moved or copied into
// the table, and the table allocates nothing of its own.
template <class Record>
struct CsvRow {
    int32_t key = 0;
    // A view into the table's text, which outlives the row: a key is copied only when it is kept.
    std::string_view textKey;
    CsvRecordNode<Record>& node;
    Record& rec;

    CsvRow(int32_t startKey, CsvRecordNode<Record>& freeNode)
        : key(startKey), node(freeNode), rec(freeNode.mapped()) {}
};

template <class Record>
using CsvSetter = std::function<void(CsvRow<Record>&, std::string_view)>;

// What a column does with its field. The common kinds are applied in the field loop itself: a
// call through a std::function for every field cost more than reading the field.
enum class CsvColumnKind : uint8_t { Custom, Key, TextKey, Int, Float, NumberFlag, Text, LineBreaks };

template <class Record>
struct CsvColumn {
    std::string name;
    // The setter of a Custom column.
    CsvSetter<Record> custom = {};
    CsvColumnKind kind = CsvColumnKind::Custom;
    // The field a typed column writes (only the one of its kind is set).
    int32_t Record::*intMember = nullptr;
    float Record::*floatMember = nullptr;
    bool Record::*flagMember = nullptr;
    std::string Record::*textMember = nullptr;

    void Set(CsvRow<Record>& row, std::string_view field) const {
        switch (kind) {
            case CsvColumnKind::Key: row.key = CsvInt(field); return;
            case CsvColumnKind::TextKey: row.textKey = field; return;
            case CsvColumnKind::Int: row.rec.*intMember = CsvInt(field); return;
            case CsvColumnKind::Float: row.rec.*floatMember = CsvFloat(field); return;
            case CsvColumnKind::NumberFlag: row.rec.*flagMember = CsvNumberFlag(field); return;
            case CsvColumnKind::Text: (row.rec.*textMember).assign(field); return;
            case CsvColumnKind::LineBreaks: AssignLineBreaks(row.rec.*textMember, field); return;
            case CsvColumnKind::Custom: custom(row, field); return;
        }
    }
};

// A group of columns with the way it takes fields (see CsvColumnGroup).
template <class Record>
struct CsvColumnSet {
    std::vector<CsvColumn<Record>> columns;
    bool takeAllMatching = false;
    bool skipAbsentNames = false;
    bool onlyUntakenFields = true;
};

template <class Record>
CsvColumn<Record> KeyColumn(std::string name) {
    return {.name = std::move(name), .kind = CsvColumnKind::Key};
}

template <class Record>
CsvColumn<Record> TextKeyColumn(std::string name) {
    return {.name = std::move(name), .kind = CsvColumnKind::TextKey};
}

template <class Record>
CsvColumn<Record> IntColumn(std::string name, int32_t Record::*member) {
    return {.name = std::move(name), .kind = CsvColumnKind::Int, .intMember = member};
}

template <class Record>
CsvColumn<Record> FloatColumn(std::string name, float Record::*member) {
    return {.name = std::move(name), .kind = CsvColumnKind::Float, .floatMember = member};
}

template <class Record>
CsvColumn<Record> NumberFlagColumn(std::string name, bool Record::*member) {
    return {.name = std::move(name), .kind = CsvColumnKind::NumberFlag, .flagMember = member};
}

template <class Record>
CsvColumn<Record> TextColumn(std::string name, std::string Record::*member) {
    return {.name = std::move(name), .kind = CsvColumnKind::Text, .textMember = member};
}

template <class Record>
CsvColumn<Record> LineBreakColumn(std::string name, std::string Record::*member) {
    return {.name = std::move(name), .kind = CsvColumnKind::LineBreaks, .textMember = member};
}

// Keeps the row under its key: a repeated key keeps the later row, whole. Returns the stored record.
template <class Record>
Record& StoreLastWins(std::map<int32_t, Record>& table, CsvRow<Record>& row) {
    row.node.key() = row.key;
    // Rows mostly come in key order, where the end is the right place at once. A failed insert
    // leaves the node with the row.
    const auto at = table.insert(table.end(), std::move(row.node));
    if (row.node) at->second = std::move(row.node.mapped());
    return at->second;
}

// Keeps the row after the rows already under its key.
template <class Record>
void StoreAlongside(std::multimap<int32_t, Record>& table, CsvRow<Record>& row) {
    row.node.key() = row.key;
    table.insert(std::move(row.node));
}

// Keeps the value under a text key: a repeated key keeps the later value. A new key goes into a
// spare node when one is left, reusing the storage of the key it held.
template <class Table>
void StoreUnderTextKey(Table& table, std::string_view key, typename Table::mapped_type value,
                       CsvSpareNodes<typename Table::mapped_type, Table>& spare) {
    const auto at = table.lower_bound(key);
    if (at != table.end() && at->first == key) {
        at->second = std::move(value);
        return;
    }
    typename Table::node_type node = spare.Take();
    if (!node) {
        table.emplace_hint(at, key, std::move(value));
        return;
    }
    node.key().assign(key);
    node.mapped() = std::move(value);
    table.insert(at, std::move(node));
}

// The common store step: a row whose key is 0 is dropped, a repeated key keeps the later row.
template <class Record>
void StoreUnderNonZeroKey(std::map<int32_t, Record>& table, CsvRow<Record>& row) {
    if (row.key != 0) StoreLastWins(table, row);
}

// The start key of the tables whose rows can carry a key of 0: a row still holding it named no key.
constexpr int32_t kCsvKeyNotRead = -1;

// Loads a table file. Null, with a log line naming the file, when it is missing or has no bytes.
FileDataPtr LoadTableFile(std::string_view fileName);

// Reads every row of a table file: each row starts as a new record with the key `startKey`, the
// columns set what the row carries, and `store` decides what to keep. Rows are built in the spare
// nodes, when given, before new ones. Returns false when the file is missing.
template <class Record>
bool ReadCsvTable(std::string_view fileName, QuoteRule rowRule, std::span<const CsvColumnSet<Record>> sets,
                  int32_t startKey, const std::function<void(CsvRow<Record>&, int32_t fieldCount)>& store,
                  CsvSpareNodes<Record>* spare = nullptr) {
    FileDataPtr file = LoadTableFile(fileName);
    if (!file) return false;
    // The header is matched against views of the columns' own names: nothing is copied per column.
    std::vector<CsvColumnGroup> groups;
    groups.reserve(sets.size());
    std::vector<const CsvColumn<Record>*> columns;
    for (const CsvColumnSet<Record>& set : sets) {
        CsvColumnGroup group{{}, set.takeAllMatching, set.skipAbsentNames, set.onlyUntakenFields};
        group.names.reserve(set.columns.size());
        for (const CsvColumn<Record>& column : set.columns) {
            group.names.push_back(column.name);
            columns.push_back(&column);
        }
        groups.push_back(std::move(group));
    }
    CsvTableReader reader(file->view(), rowRule, std::move(groups));
    const CsvColumn<Record>* const* const byIndex = columns.data();
    CsvRecordNode<Record> node;
    while (reader.NextLine()) {
        ResetRecordNode<Record>(node, spare);
        CsvRow<Record> row(startKey, node);
        const int32_t fieldCount = reader.ForEachField(
            [&row, byIndex](int32_t column, std::string_view field) { byIndex[column]->Set(row, field); });
        store(row, fieldCount);
    }
    return true;
}

template <class Record>
bool ReadCsvTable(std::string_view fileName, QuoteRule rowRule, const std::vector<CsvColumnSet<Record>>& sets,
                  int32_t startKey, const std::function<void(CsvRow<Record>&, int32_t fieldCount)>& store,
                  CsvSpareNodes<Record>* spare = nullptr) {
    return ReadCsvTable<Record>(fileName, rowRule, std::span<const CsvColumnSet<Record>>(sets), startKey,
                                store, spare);
}

template <class Record>
bool ReadCsvTable(std::string_view fileName, QuoteRule rowRule, std::vector<CsvColumn<Record>> columns,
                  int32_t startKey, const std::function<void(CsvRow<Record>&, int32_t fieldCount)>& store,
                  CsvSpareNodes<Record>* spare = nullptr) {
    const CsvColumnSet<Record> set{std::move(columns)};
    return ReadCsvTable<Record>(fileName, rowRule, std::span<const CsvColumnSet<Record>>(&set, 1), startKey,
                                store, spare);
}
