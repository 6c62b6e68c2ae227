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
template <class Record>
class CsvSpareNodes {
public:
    explicit CsvSpareNodes(std::map<int32_t, Record>& table) { spare_.swap(table); }
    // A spare node (its record still holding the earlier row), or an empty node when none is left.
    CsvRecordNode<Record> Take() {
        return spare_.empty() ? CsvRecordNode<Record>{} : spare_.extract(spare_.begin());
    }

private:
    std::map<int32_t, Record> spare_;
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
    std::string textKey;
    CsvRecordNode<Record>& node;
    Record& rec;

    CsvRow(int32_t startKey, CsvRecordNode<Record>& freeNode)
        : key(startKey), node(freeNode), rec(freeNode.mapped()) {}
};

template <class Record>
using CsvSetter = std::function<void(CsvRow<Record>&, std::string_view)>;

template <class Record>
struct CsvColumn {
    std::string name;
    CsvSetter<Record> set;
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
    return {std::move(name), [](CsvRow<Record>& row, std::string_view field) { row.key = CsvInt(field); }};
}

template <class Record>
CsvColumn<Record> TextKeyColumn(std::string name) {
    return {std::move(name), [](CsvRow<Record>& row, std::string_view field) { row.textKey.assign(field); }};
}

template <class Record>
CsvColumn<Record> IntColumn(std::string name, int32_t Record::*member) {
    return {std::move(name),
            [member](CsvRow<Record>& row, std::string_view field) { row.rec.*member = CsvInt(field); }};
}

template <class Record>
CsvColumn<Record> FloatColumn(std::string name, float Record::*member) {
    return {std::move(name),
            [member](CsvRow<Record>& row, std::string_view field) { row.rec.*member = CsvFloat(field); }};
}

template <class Record>
CsvColumn<Record> NumberFlagColumn(std::string name, bool Record::*member) {
    return {std::move(name), [member](CsvRow<Record>& row, std::string_view field) {
                row.rec.*member = CsvNumberFlag(field);
            }};
}

template <class Record>
CsvColumn<Record> TextColumn(std::string name, std::string Record::*member) {
    return {std::move(name),
            [member](CsvRow<Record>& row, std::string_view field) { (row.rec.*member).assign(field); }};
}

template <class Record>
CsvColumn<Record> LineBreakColumn(std::string name, std::string Record::*member) {
    return {std::move(name), [member](CsvRow<Record>& row, std::string_view field) {
                AssignLineBreaks(row.rec.*member, field);
            }};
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
    CsvRecordNode<Record> node;
    while (reader.NextLine()) {
        ResetRecordNode<Record>(node, spare);
        CsvRow<Record> row(startKey, node);
        const int32_t fieldCount = reader.ForEachField(
            [&](int32_t column, std::string_view field) { columns[column]->set(row, field); });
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
